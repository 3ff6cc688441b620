/*
 * Wraps one prepared SQLite statement: preparing and checking it, binding a QVariantList to its
 * numbered placeholders, and stepping it. run, rows and forEachRow all step until SQLITE_DONE or
 * an error, read the error text before reset, and reset the statement so it can be bound again.
 * rows builds on forEachRow, turning each cursor row into a name-to-value map. A statement borrows
 * the connection handle it was prepared on and finalises only its own sqlite3_stmt.
 */
#include "host/SqlStatement.h"

#include <sqlite3.h>

#include <limits>

namespace tw::host {

namespace {

QString errorText(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// A null tail counts as empty. Only ';', space, tab, CR and LF are accepted, so "SELECT 1;\n"
// passes and "SELECT 1; SELECT 2" does not.
bool onlySeparators(const char *tail)
{
    for (const char *p = tail; p && *p; ++p) {
        if (*p != ';' && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r')
            return false;
    }
    return true;
}

} // namespace

Result<std::unique_ptr<SqlStatement>> SqlStatement::prepare(sqlite3 *db, const QString &sql)
{
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    // The byte count includes the terminating NUL. PERSISTENT tells SQLite the statement will be
    // kept and reused, since the connection caches it.
    const int rc = sqlite3_prepare_v3(
        db, utf8.constData(), int(utf8.size()) + 1, SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    if (rc != SQLITE_OK)
        return Result<std::unique_ptr<SqlStatement>>::failure(errorText(db));
    // SQLite reports success with no statement when the text holds nothing to run, such as an
    // empty string.
    if (!stmt)
        return Result<std::unique_ptr<SqlStatement>>::failure(QStringLiteral("empty SQL statement"));
    if (!onlySeparators(tail)) {
        // The statement has not been handed to a SqlStatement yet, so it is finalised here.
        sqlite3_finalize(stmt);
        return Result<std::unique_ptr<SqlStatement>>::failure(
            QStringLiteral("only one SQL statement may be run at a time"));
    }
    return std::unique_ptr<SqlStatement>(new SqlStatement(db, stmt, sql));
}

SqlStatement::SqlStatement(sqlite3 *db, sqlite3_stmt *stmt, QString sql)
    : m_db(db)
    , m_stmt(stmt)
    , m_sql(std::move(sql))
{
}

SqlStatement::~SqlStatement()
{
    sqlite3_finalize(m_stmt);
}

QString SqlStatement::lastError() const
{
    return errorText(m_db);
}

Status SqlStatement::bind(const QVariantList &values)
{
    // Clearing first keeps a value from an earlier run from staying in a placeholder.
    sqlite3_clear_bindings(m_stmt);
    // The count is SQLite's highest parameter index, and a repeated name shares one index. For "a
    // = $2 AND b = $1" it is 2, so exactly two values are needed.
    const int expected = sqlite3_bind_parameter_count(m_stmt);
    if (expected != values.size()) {
        return Status::failure(QStringLiteral("the statement has %1 parameters but %2 values were given")
                                   .arg(expected)
                                   .arg(values.size()));
    }
    for (int i = 0; i < values.size(); ++i) {
        // The "$n" name is looked up first and "?n" second. In "a = $2 AND b = $1", $2 takes index
        // 1, so values[0] goes to index 2, where $1 is.
        const QByteArray name = "$" + QByteArray::number(i + 1);
        int index = sqlite3_bind_parameter_index(m_stmt, name.constData());
        if (index == 0) {
            const QByteArray numbered = "?" + QByteArray::number(i + 1);
            index = sqlite3_bind_parameter_index(m_stmt, numbered.constData());
        }
        if (index == 0)
            return Status::failure(QStringLiteral("the statement has no placeholder $%1").arg(i + 1));

        const QVariant &value = values.at(i);
        int rc = SQLITE_OK;
        switch (value.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            rc = sqlite3_bind_null(m_stmt, index);
            break;
        case QMetaType::Bool:
            rc = sqlite3_bind_int(m_stmt, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::ULong:
        case QMetaType::ULongLong: {
            const qulonglong u = value.toULongLong();
            // 2^63 and above cannot be stored as SQLite's signed 64-bit integer, so those values
            // are refused instead of wrapping.
            if (u > qulonglong(std::numeric_limits<qint64>::max()))
                return Status::failure(QStringLiteral("value %1 does not fit a 64-bit integer").arg(i + 1));
            rc = sqlite3_bind_int64(m_stmt, index, qint64(u));
            break;
        }
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QString: {
            // A null QString is text like any other (an unset description is ''); NULL is
            // asked for with an empty QVariant.
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text64(
                m_stmt, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob64(
                m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        // A type with no case above, such as a date, is refused instead of being converted to
        // text.
        default:
            return Status::failure(
                QStringLiteral("value %1 has a type SQL cannot store (%2)").arg(i + 1).arg(value.typeName()));
        }
        // An early return leaves earlier values bound. SqlConnection resets the statement after
        // any bind failure.
        if (rc != SQLITE_OK)
            return Status::failure(lastError());
    }
    return {};
}

Status SqlStatement::run()
{
    int rc;
    // Any rows are stepped through and dropped. Only the final code matters.
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) { }
    // The message is read before reset(), which clears the statement's state.
    const QString error = rc == SQLITE_DONE ? QString() : lastError();
    reset();
    if (!error.isNull())
        return Status::failure(error);
    return {};
}

Result<QList<QVariantMap>> SqlStatement::rows()
{
    QList<QVariantMap> result;
    auto done = forEachRow([&result](const SqlCursor &row) -> Status {
        QVariantMap map;
        for (int c = 0; c < row.columnCount(); ++c)
            map.insert(row.columnName(c), row.value(c));
        result.append(std::move(map));
        return {};
    });
    if (!done)
        return Result<QList<QVariantMap>>::failure(done.error());
    return result;
}

Status SqlStatement::forEachRow(const std::function<Status(const SqlCursor &)> &visit)
{
    // The cursor borrows m_stmt and exists only for this call, which is why a SqlCursor is valid
    // only inside `visit`.
    SqlCursor cursor(m_stmt);
    bool first = true;
    int rc;
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
        if (first) {
            // Read the names after the first step: SQLite re-prepares a statement whose schema
            // changed (a column added by a migration), so "SELECT *" may have grown since last time.
            cursor.readColumns();
            first = false;
        }
        if (Status visited = visit(cursor); !visited) {
            // Stopping early still resets, so the next use of this cached statement starts from
            // the beginning.
            reset();
            return visited;
        }
    }
    const QString error = rc == SQLITE_DONE ? QString() : lastError();
    reset();
    if (!error.isNull())
        return Status::failure(error);
    return {};
}

void SqlStatement::reset()
{
    // reset() rewinds the statement, and clearing the bindings sets every placeholder back to NULL
    // for the next bind.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

} // namespace tw::host
