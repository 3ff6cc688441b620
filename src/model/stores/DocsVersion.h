#pragma once

#include "model/stores/StoreBase.h"

namespace tw::stores {

// A counter that pages listing documents watch: whenever it moves, they reload their list.
// The vault watcher bumps it on changes under a workspace's Docs folder, the document page
// after each save.
class DocsVersion : public StoreBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the stores")
    Q_PROPERTY(int version READ version NOTIFY versionChanged)
public:
    using StoreBase::StoreBase;

    int version() const { return m_version; }
    Q_INVOKABLE void bump();

signals:
    void versionChanged(int version);

private:
    int m_version = 0;
};

} // namespace tw::stores
