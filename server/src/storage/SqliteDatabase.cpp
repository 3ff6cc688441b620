/*
 * Wraps one SQLite connection and its prepared statements. open configures the connection, prepare
 * hands out cached statements reset for reuse, and Statement binds, steps and reads columns,
 * turning each failure into SqliteError with SQLite's message. step resets a statement once it
 * finishes so it releases its read.
 */
#include "SqliteDatabase.h"

#include <sqlite3.h>

namespace tw::server {

SqliteDatabase::~SqliteDatabase()
{
    // Statements are finalized first because sqlite3_close refuses a connection that still has
    // unfinalized statements.
    for (auto &[sql, statement] : m_statements)
        sqlite3_finalize(statement->m_stmt);
    if (m_db)
        sqlite3_close(m_db);
}

void SqliteDatabase::open(const std::string &path)
{
    // NOMUTEX drops SQLite's per-connection locking, so the connection must not be used from two
    // threads at once.
    const int rc = sqlite3_open_v2(
        path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually allocates a handle even when opening fails; it must still be closed, and
        // its message is more specific than the code's.
        const std::string message = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw SqliteError("cannot open " + path + ": " + message);
    }
    // Waits up to 5000 ms for another connection's write lock, such as the room connection's,
    // before failing as busy.
    sqlite3_busy_timeout(m_db, 5000);
    exec("PRAGMA journal_mode = WAL");
    // Every commit reaches the disk before the client hears it succeeded; NORMAL would lose
    // the last acknowledged writes on power loss. Reads, the bulk of the load, do not sync.
    exec("PRAGMA synchronous = FULL");
    // SQLite leaves foreign keys off on each new connection; without this the schema's ON DELETE
    // CASCADE clauses do nothing.
    exec("PRAGMA foreign_keys = ON");
}

void SqliteDatabase::exec(const std::string &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw SqliteError(message);
    }
}

SqliteDatabase::Statement &SqliteDatabase::prepare(const std::string &sql)
{
    // The cache key is the exact SQL text, so the same query spelled with different spacing is
    // compiled again.
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v3(m_db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr)
            != SQLITE_OK)
            throw SqliteError(sqlite3_errmsg(m_db));
        it = m_statements.emplace(sql, std::unique_ptr<Statement>(new Statement(m_db, stmt))).first;
    }
    // Reset and clearing bindings give each caller the first row and all parameters NULL, whatever
    // the previous caller left; preparing the same SQL again while stepping through it restarts
    // that earlier read.
    sqlite3_reset(it->second->m_stmt);
    sqlite3_clear_bindings(it->second->m_stmt);
    return *it->second;
}

std::int64_t SqliteDatabase::changes() const
{
    return sqlite3_changes64(m_db);
}

void SqliteDatabase::Statement::check(int rc) const
{
    if (rc != SQLITE_OK)
        throw SqliteError(sqlite3_errmsg(m_db));
}

SqliteDatabase::Statement &SqliteDatabase::Statement::bind(int index, const std::string &value)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may go away after binding; the
    // explicit length keeps embedded NUL bytes. Indexes start at 1.
    check(sqlite3_bind_text(m_stmt, index, value.data(), int(value.size()), SQLITE_TRANSIENT));
    return *this;
}

SqliteDatabase::Statement &SqliteDatabase::Statement::bind(int index, const std::optional<std::string> &value)
{
    return value ? bind(index, *value) : bindNull(index);
}

SqliteDatabase::Statement &SqliteDatabase::Statement::bind(int index, std::int64_t value)
{
    check(sqlite3_bind_int64(m_stmt, index, value));
    return *this;
}

SqliteDatabase::Statement &SqliteDatabase::Statement::bind(
    int index, const std::optional<std::int64_t> &value)
{
    return value ? bind(index, *value) : bindNull(index);
}

SqliteDatabase::Statement &SqliteDatabase::Statement::bindNull(int index)
{
    check(sqlite3_bind_null(m_stmt, index));
    return *this;
}

SqliteDatabase::Statement &SqliteDatabase::Statement::bindBlob(int index, const std::string &bytes)
{
    check(sqlite3_bind_blob64(m_stmt, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
    return *this;
}

bool SqliteDatabase::Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE) {
        // Resetting on completion ends the read, so the statement holds no WAL snapshot and can
        // run again.
        sqlite3_reset(m_stmt);
        return false;
    }
    // The message is copied before the reset, which leaves the statement reusable for the next
    // prepare.
    const std::string message = sqlite3_errmsg(m_db);
    sqlite3_reset(m_stmt);
    throw SqliteError(message);
}

void SqliteDatabase::Statement::reset()
{
    sqlite3_reset(m_stmt);
}

void SqliteDatabase::Statement::run()
{
    while (step()) { }
}

std::string SqliteDatabase::Statement::text(int column) const
{
    // Text is fetched before its byte count; NULL reads as an empty string.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return data ? std::string(data, size_t(sqlite3_column_bytes(m_stmt, column))) : std::string();
}

std::string SqliteDatabase::Statement::blob(int column) const
{
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
    return data ? std::string(data, size_t(sqlite3_column_bytes(m_stmt, column))) : std::string();
}

std::optional<std::string> SqliteDatabase::Statement::optionalText(int column) const
{
    // Checks the type first, since text() cannot tell NULL from an empty string.
    if (sqlite3_column_type(m_stmt, column) == SQLITE_NULL)
        return std::nullopt;
    return text(column);
}

std::int64_t SqliteDatabase::Statement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

std::optional<std::int64_t> SqliteDatabase::Statement::optionalInteger(int column) const
{
    if (sqlite3_column_type(m_stmt, column) == SQLITE_NULL)
        return std::nullopt;
    return integer(column);
}

} // namespace tw::server
