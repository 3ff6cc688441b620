#pragma once

#include "host/Result.h"
#include "vault/IndexDatabase.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <memory>

namespace tw::host {
class SqlService;
}

namespace tw::vault {

// The vault the application has open, and the connection to its index database, which this
// object owns: the stores' index writer and the start-up loads reach the index through it, and
// nothing else holds a connection. While no index is open, index() is null and the index writes
// are skipped. Lives on the UI thread.
class VaultSession : public QObject {
    Q_OBJECT
public:
    explicit VaultSession(host::SqlService &sql, QObject *parent = nullptr);
    ~VaultSession() override;

    // Opens the index of the vault at `vaultPath` (`keelhouse/index.sqlite`, which must lie
    // inside the vault) and brings its tables up to date. The connection is kept once opened,
    // even when a later step fails (index() is then set); the future carries that step's error.
    // Replaces any index opened before.
    QFuture<host::Status> openIndex(const QString &vaultPath);
    // Forgets the open index (the SQL service closes it in order behind earlier requests).
    void closeIndex();

    // The open index, or null while none is open.
    IndexDatabase *index() const { return m_index.get(); }
    bool isIndexOpen() const { return m_index != nullptr; }

private:
    host::SqlService &m_sql;
    std::unique_ptr<IndexDatabase> m_index;
    int m_openings = 0; // so an opening that finishes after a newer one started is dropped
};

} // namespace tw::vault
