#pragma once

#include "host/Result.h"
#include "host/SqlCursor.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace tw::host {

// One prepared SQLite statement (RAII over sqlite3_stmt). Values are bound to the positional
// placeholders `$1`, `$2`, … by number, so "$2 … $1" binds correctly; a value is never spliced
// into the SQL text. Not thread-safe: it belongs to the connection that prepared it, which lives
// on the database worker thread.
class SqlStatement {
public:
    // Prepares exactly one statement; trailing text other than whitespace and ";" is an error.
    static Result<std::unique_ptr<SqlStatement>> prepare(sqlite3 *db, const QString &sql);
    ~SqlStatement();

    SqlStatement(const SqlStatement &) = delete;
    SqlStatement &operator=(const SqlStatement &) = delete;

    // Clears earlier bindings and binds `values[i]` to `$<i+1>`. The number of values must equal
    // the number of distinct placeholders. Null → NULL, bool and integers → INTEGER, floating
    // point → REAL, text → TEXT, bytes → BLOB; anything else is refused.
    Status bind(const QVariantList &values);

    // Runs to completion, discarding any rows. Resets the statement afterwards.
    Status run();
    // Runs and collects every row as a map from column name to value. Resets afterwards.
    Result<QList<QVariantMap>> rows();
    // Runs and hands each row to `visit` as it is stepped to; a failure from `visit` stops the
    // query and is returned. Resets afterwards.
    Status forEachRow(const std::function<Status(const SqlCursor &)> &visit);

    // Resets the statement so it can be bound and run again.
    void reset();

    const QString &sql() const { return m_sql; }

private:
    SqlStatement(sqlite3 *db, sqlite3_stmt *stmt, QString sql);
    QString lastError() const;

    sqlite3 *m_db;
    sqlite3_stmt *m_stmt;
    QString m_sql;
};

} // namespace tw::host
