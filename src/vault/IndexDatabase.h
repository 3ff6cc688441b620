#pragma once

#include "host/Result.h"
#include "host/SqlService.h"

#include <QFuture>
#include <QString>
#include <QVariantList>

#include <functional>

namespace tw::vault {

// The connection to the vault's index database, `keelhouse/index.sqlite`. Every call is an
// asynchronous request to the host's SQL service: it returns at once and its future resolves on
// the database worker thread (continue on the UI thread with `.then(context, ...)`). Requests run
// one at a time in the order they were made. Call from the UI thread.
class IndexDatabase {
public:
    // `address` is "sqlite:" and the database file's absolute path; it is also the handle.
    // The file must lie inside `scopeFolder` (when given) and inside the host's file scope.
    IndexDatabase(host::SqlService &sql, QString address, QString scopeFolder = {});
    IndexDatabase(const IndexDatabase &) = delete;
    IndexDatabase &operator=(const IndexDatabase &) = delete;

    // "sqlite:{vault}/keelhouse/index.sqlite"
    static QString addressForVault(const QString &vaultPath);

    const QString &address() const { return m_address; }

    // Opens (creating if missing) the database; resolves to the handle.
    QFuture<host::Result<QString>> load();
    // Tunes the open database for indexing and brings its tables up to date. Fails clearly when
    // SQLite lacks FTS5.
    QFuture<host::Status> migrate();
    QFuture<host::Result<host::SqlExecResult>> execute(const QString &sql, const QVariantList &values = {});
    QFuture<host::Result<QList<host::SqlRow>>> select(const QString &sql, const QVariantList &values = {});
    QFuture<host::Status> close();

    // Runs `job` on the worker thread with nothing else in between.
    template <typename R>
    QFuture<host::Result<R>> run(std::function<host::Result<R>(host::SqlConnection &)> job)
    {
        return m_sql.run<R>(m_address, std::move(job));
    }

    // Runs `body` on the worker thread inside one transaction: its statements are committed
    // together (one disk sync for a whole bulk pass) or, when it fails, not at all.
    QFuture<host::Status> transaction(std::function<host::Status(host::SqlConnection &)> body);

private:
    host::SqlService &m_sql;
    QString m_address;
    QString m_scopeFolder;
};

} // namespace tw::vault
