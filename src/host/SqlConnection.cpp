/*
 * Opens one SQLite file, caches its prepared statements, and runs single statements or
 * transactions on it. open configures the handle and wraps it, statement() looks the SQL text up
 * in m_cache or prepares and stores it, and execute, select and query each bind values, run, and
 * get the statement ready for reuse. transaction wraps a body in BEGIN or a savepoint through
 * plain(), which bypasses the cache. A connection is opened without SQLite's own mutex, so every
 * call must come from one thread.
 */
#include "host/SqlConnection.h"

#include <sqlite3.h>

#include <exception>

namespace tw::host {

namespace {
// Statements built with a varying number of placeholders (an IN list) would grow the cache without
// bound; past this size it is emptied and refilled by use.
constexpr size_t kMaxCachedStatements = 128;
} // namespace

Result<std::unique_ptr<SqlConnection>> SqlConnection::open(const QString &filePath)
{
    using R = Result<std::unique_ptr<SqlConnection>>;
    sqlite3 *db = nullptr;
    // NOMUTEX leaves locking to the caller, so the connection may only be used from one thread at
    // a time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(filePath.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still hand back a handle that carries the detailed message; with no
        // handle only the code's generic text is left.
        const QString error
            = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        return R::failure(QStringLiteral("cannot open %1: %2").arg(filePath, error));
    }
    // Errors then carry extended codes, which give finer detail than the primary codes alone.
    sqlite3_extended_result_codes(db, 1);
    // Another process holding the file briefly (a second window, a backup tool) should delay a
    // statement, not fail it.
    sqlite3_busy_timeout(db, 5000);
    return std::unique_ptr<SqlConnection>(new SqlConnection(db, filePath));
}

SqlConnection::SqlConnection(sqlite3 *db, QString filePath)
    : m_db(db)
    , m_filePath(std::move(filePath))
{
}

SqlConnection::~SqlConnection()
{
    m_cache.clear(); // statements must be finalised before the connection closes
    sqlite3_close_v2(m_db);
}

Result<SqlStatement *> SqlConnection::statement(const QString &sql)
{
    // A hit returns the pointer the cache already owns, so the same SQL text always reuses one
    // prepared statement.
    if (auto it = m_cache.find(sql); it != m_cache.end())
        return it->second.get();
    auto prepared = SqlStatement::prepare(m_db, sql);
    if (!prepared)
        return Result<SqlStatement *>::failure(prepared.error());
    // Clearing frees every cached statement, so a pointer returned earlier is valid only until the
    // next call to statement(). With 128 entries, a 129th distinct text empties the cache and
    // leaves just that one.
    if (m_cache.size() >= kMaxCachedStatements)
        m_cache.clear();
    // The raw pointer is taken before the move, which empties the unique_ptr.
    SqlStatement *raw = prepared.value().get();
    m_cache.emplace(sql, std::move(prepared).value());
    return raw;
}

Result<SqlExecResult> SqlConnection::execute(const QString &sql, const QVariantList &values)
{
    auto stmt = statement(sql);
    if (!stmt)
        return Result<SqlExecResult>::failure(stmt.error());
    if (auto bound = stmt.value()->bind(values); !bound) {
        // A failed bind can leave some values bound, and only run and forEachRow reset by
        // themselves, so this path resets explicitly.
        stmt.value()->reset();
        return Result<SqlExecResult>::failure(bound.error());
    }
    if (auto ran = stmt.value()->run(); !ran)
        return Result<SqlExecResult>::failure(ran.error());
    // Both are read from the connection right after the run, with nothing else run in between. The
    // insert id is the connection's most recent insert, so a statement that inserts nothing
    // reports the earlier id.
    return SqlExecResult { qint64(sqlite3_changes64(m_db)), qint64(sqlite3_last_insert_rowid(m_db)) };
}

Result<QList<SqlRow>> SqlConnection::select(const QString &sql, const QVariantList &values)
{
    auto stmt = statement(sql);
    if (!stmt)
        return Result<QList<SqlRow>>::failure(stmt.error());
    if (auto bound = stmt.value()->bind(values); !bound) {
        stmt.value()->reset();
        return Result<QList<SqlRow>>::failure(bound.error());
    }
    return stmt.value()->rows();
}

Status SqlConnection::query(
    const QString &sql, const QVariantList &values, const std::function<Status(const SqlCursor &)> &visit)
{
    auto stmt = statement(sql);
    if (!stmt)
        return Status::failure(stmt.error());
    if (auto bound = stmt.value()->bind(values); !bound) {
        stmt.value()->reset();
        return bound;
    }
    return stmt.value()->forEachRow(visit);
}

// sqlite3_exec takes no bound values and skips the statement cache, which suits the fixed
// transaction commands below.
Status SqlConnection::plain(const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString error = QString::fromUtf8(message ? message : sqlite3_errmsg(m_db));
        sqlite3_free(message);
        return Status::failure(error);
    }
    return {};
}

Status SqlConnection::transaction(const std::function<Status()> &body)
{
    // Autocommit being on means no transaction is open yet, so this call is the outermost one.
    const bool outermost = sqlite3_get_autocommit(m_db) != 0;
    // Every nested level reuses one savepoint name, and ROLLBACK TO and RELEASE act on the most
    // recent savepoint of that name, so each level pairs with its own.
    if (auto begun = plain(outermost ? "BEGIN IMMEDIATE" : "SAVEPOINT tw_nested"); !begun)
        return begun;

    Status result;
    try {
        result = body();
    } catch (const std::exception &e) {
        result = Status::failure(QString::fromUtf8(e.what()));
    }
    if (result) {
        if (auto committed = plain(outermost ? "COMMIT" : "RELEASE tw_nested"); committed)
            return {};
        else
            result = committed;
    }
    if (outermost) {
        plain("ROLLBACK");
    } else {
        // ROLLBACK TO undoes the work but keeps the savepoint open, so RELEASE is still needed to
        // pop it. The results of both are ignored so that the body's error is the one that comes
        // back.
        plain("ROLLBACK TO tw_nested");
        plain("RELEASE tw_nested");
    }
    return result;
}

} // namespace tw::host
