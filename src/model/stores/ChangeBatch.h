#pragma once

#include <QList>

namespace tw::stores {

class StoreBase;
class Stores;

// Holds back the record stores' change signals while it lives, for work that changes many
// records in one go (imports, reconciliation, instantiating a template): when it ends, every
// record changed in between is announced once with all the fields that changed, and each store's
// changed() once (see StoreBase). Batches nest; the outermost one announces. UI thread only.
class ChangeBatch {
public:
    // The task, run, project and template stores.
    explicit ChangeBatch(Stores &stores);
    explicit ChangeBatch(StoreBase &store);
    ~ChangeBatch();

    ChangeBatch(const ChangeBatch &) = delete;
    ChangeBatch &operator=(const ChangeBatch &) = delete;

private:
    QList<StoreBase *> m_stores;
};

} // namespace tw::stores
