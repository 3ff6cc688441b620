#pragma once

#include "host/Result.h"
#include "host/SqlCursor.h"
#include "host/SqlStatement.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <unordered_map>

struct sqlite3;

namespace tw::host {

// What an executed statement changed.
struct SqlExecResult {
    qint64 rowsAffected = 0;
    qint64 lastInsertId = 0;
};

// One row of a query: column name → value (null QVariant for NULL).
using SqlRow = QVariantMap;

// One open SQLite database file (RAII over sqlite3*). Prepared statements are cached by their SQL
// text, so a repeated statement is parsed once. Not thread-safe: SqlService keeps every connection
// on its database worker thread and touches it only there.
class SqlConnection {
public:
    // Opens `filePath`, creating the file when it is missing (its folder must exist).
    static Result<std::unique_ptr<SqlConnection>> open(const QString &filePath);
    ~SqlConnection();

    SqlConnection(const SqlConnection &) = delete;
    SqlConnection &operator=(const SqlConnection &) = delete;

    // Runs one statement with `values` bound to `$1`, `$2`, …; rows it yields are discarded.
    Result<SqlExecResult> execute(const QString &sql, const QVariantList &values = {});
    // Runs one query with `values` bound as above and returns every row.
    Result<QList<SqlRow>> select(const QString &sql, const QVariantList &values = {});
    // Runs one query with `values` bound as above and hands each row to `visit` as it is read,
    // for loads that build records straight from the columns. A failure from `visit` stops the
    // query and is returned.
    Status query(const QString &sql, const QVariantList &values,
        const std::function<Status(const SqlCursor &)> &visit);

    // Runs `body` so that its statements commit together or not at all: a transaction at the
    // outermost level, a savepoint when already inside one. A failing body rolls back and its
    // error is returned.
    Status transaction(const std::function<Status()> &body);

    const QString &filePath() const { return m_filePath; }

private:
    SqlConnection(sqlite3 *db, QString filePath);
    Result<SqlStatement *> statement(const QString &sql);
    Status plain(const char *sql);

    sqlite3 *m_db;
    QString m_filePath;
    std::unordered_map<QString, std::unique_ptr<SqlStatement>> m_cache;
};

} // namespace tw::host
