/*
 * Gives repositories their shared write path and list encoding; write keeps only whether the
 * statement succeeded.
 */
#include "vault/IndexRepository.h"

#include "model/records/RecordJson.h"

namespace tw::vault {

QString IndexRepository::jsonList(const QStringList &list)
{
    return model::json::toText(model::json::fromStringList(list));
}

QFuture<host::Status> IndexRepository::write(const QString &sql, const QVariantList &values) const
{
    auto database = db();
    if (!database)
        return failed<void>(database.error());
    // The SqlExecResult is dropped; only success or its error is kept.
    return database.value()->execute(sql, values).then([](host::Result<host::SqlExecResult> done) {
        return done ? host::Status() : host::Status::failure(done.error());
    });
}

} // namespace tw::vault
