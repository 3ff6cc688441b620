#pragma once

#include "host/Result.h"
#include "host/SqlConnection.h"
#include "vault/IndexDatabase.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace tw::vault {

// What every repository shares: the connection it uses and how rows become records. The
// connection is the vault session's (or a test's or tool's own) and must outlive the repository,
// which is a light object made for a call or two. Calls return at once; writes resolve to a
// Status, loads to records. Row mapping runs on the database worker thread, off the UI thread.
class IndexRepository {
public:
    explicit IndexRepository(IndexDatabase &db)
        : m_db(&db)
    {
    }

protected:
    // Always the connection given; a Result so that a call reads the same as any other step.
    host::Result<IndexDatabase *> db() const { return m_db; }

    template <typename T> static QFuture<host::Result<T>> failed(const QString &error)
    {
        return QtFuture::makeReadyFuture(host::Result<T>::failure(error));
    }

    // NULL for an absent or null field.
    static QVariant orNull(const std::optional<QString> &value)
    {
        return value ? QVariant(*value) : QVariant();
    }
    // A list as the JSON text its column holds.
    static QString jsonList(const QStringList &list);

    // One statement whose only outcome of interest is success.
    QFuture<host::Status> write(const QString &sql, const QVariantList &values) const;

    // A query whose rows become records through `map`, built on the database worker thread as
    // the rows are read; the first row that fails fails the load.
    template <typename T>
    QFuture<host::Result<QList<T>>> load(
        const QString &sql, const QVariantList &values, host::Result<T> (*map)(const host::SqlCursor &)) const
    {
        auto database = db();
        if (!database)
            return failed<QList<T>>(database.error());
        return database.value()->run<QList<T>>(
            [sql, values, map](host::SqlConnection &c) -> host::Result<QList<T>> {
                QList<T> records;
                auto done = c.query(sql, values, [&](const host::SqlCursor &row) -> host::Status {
                    auto record = map(row);
                    if (!record)
                        return host::Status::failure(record.error());
                    records.append(std::move(record).value());
                    return {};
                });
                if (!done)
                    return host::Result<QList<T>>::failure(done.error());
                return records;
            });
    }

private:
    IndexDatabase *m_db;
};

} // namespace tw::vault
