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

IndexDatabase::IndexDatabase(host::SqlService &sql, QString address)
    : m_sql(sql)
    , m_address(std::move(address))
{
}

QString IndexDatabase::addressForVault(const QString &vaultPath)
{
    QString root = vaultPath;
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return QStringLiteral("sqlite:") + root + QStringLiteral("/keelhouse/index.sqlite");
}

QFuture<Result<QString>> IndexDatabase::load()
{
    return m_sql.open(m_address);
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
    return run<void>(
        [body = std::move(body)](SqlConnection &c) { return c.transaction([&] { return body(c); }); });
}

namespace {
// Set and read on the UI thread only.
std::shared_ptr<IndexDatabase> &processDb()
{
    static std::shared_ptr<IndexDatabase> db;
    return db;
}
} // namespace

QFuture<Status> initDb(host::SqlService &sql, const QString &vaultPath)
{
    auto db = std::make_shared<IndexDatabase>(sql, IndexDatabase::addressForVault(vaultPath));
    auto promise = std::make_shared<QPromise<Status>>();
    QFuture<Status> future = promise->future();
    promise->start();

    db->load().then(&sql, [db, promise](Result<QString> opened) {
        if (!opened) {
            promise->addResult(Status::failure(opened.error()));
            promise->finish();
            return;
        }
        processDb() = db;
        db->run<void>([](SqlConnection &c) -> Status {
              tuneForIndexing(c);
              if (auto fts = checkFts5(c); !fts)
                  return fts;
              if (auto schema = applyIndexSchema(c); !schema)
                  return schema;
              tuneDocsFts(c);
              return linkDocsFtsRowids(c);
          }).then([promise](Status migrated) {
            promise->addResult(migrated);
            promise->finish();
        });
    });
    return future;
}

Result<IndexDatabase *> getDb()
{
    if (!processDb())
        return Result<IndexDatabase *>::failure(QStringLiteral("DB not initialised — call initDb() first"));
    return processDb().get();
}

bool isDbReady()
{
    return processDb() != nullptr;
}

void releaseDb()
{
    processDb().reset();
}

} // namespace tw::vault
