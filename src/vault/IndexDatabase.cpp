/*
 * Wraps the host SQL service for one index database, passing the address as the handle on every
 * request. migrate and transaction send whole jobs through run, so their statements execute
 * together on the worker thread.
 */
#include "vault/IndexDatabase.h"

#include "vault/IndexSchema.h"

#include <QPromise>

#include <memory>

namespace tw::vault {

using host::Result;
using host::SqlConnection;
using host::SqlExecResult;
using host::SqlRow;
using host::Status;

IndexDatabase::IndexDatabase(host::SqlService &sql, QString address, QString scopeFolder)
    : m_sql(sql)
    , m_address(std::move(address))
    , m_scopeFolder(std::move(scopeFolder))
{
}

QString IndexDatabase::addressForVault(const QString &vaultPath)
{
    QString root = vaultPath;
    // Trailing slashes are removed but a lone "/" stays: "/v/" gives
    // "sqlite:/v/keelhouse/index.sqlite".
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return QStringLiteral("sqlite:") + root + QStringLiteral("/keelhouse/index.sqlite");
}

QFuture<Result<QString>> IndexDatabase::load()
{
    return m_sql.open(m_address, m_scopeFolder);
}

QFuture<Status> IndexDatabase::migrate()
{
    return run<void>([](SqlConnection &c) -> Status {
        tuneForIndexing(c);
        // The steps run in order and stop at the first failure returned. Without FTS5,
        // applyIndexSchema and the steps after it never run.
        if (auto fts = checkFts5(c); !fts)
            return fts;
        if (auto schema = applyIndexSchema(c); !schema)
            return schema;
        tuneDocsFts(c);
        return linkDocsFtsRowids(c);
    });
}

QFuture<Result<SqlExecResult>> IndexDatabase::execute(const QString &sql, const QVariantList &values)
{
    return m_sql.execute(m_address, sql, values);
}

QFuture<Result<QList<SqlRow>>> IndexDatabase::select(const QString &sql, const QVariantList &values)
{
    return m_sql.select(m_address, sql, values);
}

QFuture<Status> IndexDatabase::close()
{
    return m_sql.close(m_address);
}

QFuture<Status> IndexDatabase::transaction(std::function<Status(SqlConnection &)> body)
{
    // body is moved into the job. The inner lambda borrows it and the connection only while
    // c.transaction runs it.
    return run<void>(
        [body = std::move(body)](SqlConnection &c) { return c.transaction([&] { return body(c); }); });
}

} // namespace tw::vault
