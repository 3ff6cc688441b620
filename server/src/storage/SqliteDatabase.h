#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace tw::server {

// A failed SQLite call; carries SQLite's message. The API turns it into a 500.
class SqliteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One SQLite connection (RAII, not copyable, used from one thread) with a cache of prepared
// statements keyed by their SQL text. Values are always bound, never spliced into SQL.
class SqliteDatabase {
public:
    class Statement {
    public:
        Statement &bind(int index, const std::string &value);
        Statement &bind(int index, const std::optional<std::string> &value);
        Statement &bind(int index, std::int64_t value);
        Statement &bind(int index, const std::optional<std::int64_t> &value);
        Statement &bindNull(int index);
        // Bytes kept as a BLOB, not as text (room updates are binary).
        Statement &bindBlob(int index, const std::string &bytes);

        bool step(); // true while a row is available
        void run(); // steps to the end, for statements without rows
        // Ends a read early; a statement left mid-result would hold the WAL snapshot open.
        void reset();

        std::string text(int column) const;
        std::string blob(int column) const;
        std::optional<std::string> optionalText(int column) const;
        std::int64_t integer(int column) const;
        std::optional<std::int64_t> optionalInteger(int column) const;

    private:
        friend class SqliteDatabase;
        Statement(sqlite3 *db, sqlite3_stmt *stmt)
            : m_db(db)
            , m_stmt(stmt)
        {
        }
        void check(int rc) const;
        sqlite3 *m_db;
        sqlite3_stmt *m_stmt;
    };

    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    void open(const std::string &path); // throws SqliteError
    void exec(const std::string &sql); // for schema and pragmas only

    // A reset, unbound statement from the cache.
    Statement &prepare(const std::string &sql);

    std::int64_t changes() const;

    // Runs `body` inside BEGIN IMMEDIATE ... COMMIT, rolling back when it throws.
    template <typename F> auto transaction(F &&body)
    {
        exec("BEGIN IMMEDIATE");
        try {
            if constexpr (std::is_void_v<decltype(body())>) {
                body();
                exec("COMMIT");
            } else {
                auto result = body();
                exec("COMMIT");
                return result;
            }
        } catch (...) {
            exec("ROLLBACK");
            throw;
        }
    }

private:
    sqlite3 *m_db = nullptr;
    std::unordered_map<std::string, std::unique_ptr<Statement>> m_statements;
};

} // namespace tw::server
