/*
 * Declares the SQLite-backed user store. It overrides every UserStore method and keeps only a
 * reference to the shared database.
 */
#pragma once

#include "storage/UserStore.h"

namespace tw::server {

class SqliteDatabase;

// UserStore in the server's SQLite database.
class SqliteUserStore final : public UserStore {
public:
    explicit SqliteUserStore(SqliteDatabase &db)
        : m_db(db)
    {
    }

    bool insertUser(const UserRecord &user) override;
    std::optional<UserRecord> userByEmail(const std::string &email) override;
    std::optional<UserRecord> userById(const std::string &id) override;
    void updateUserName(
        const std::string &id, const std::string &firstName, const std::string &lastName) override;

    void insertSession(const SessionRecord &session, const std::string &tokenHash) override;
    std::optional<SessionRecord> sessionByTokenHash(const std::string &tokenHash) override;
    std::optional<SessionRecord> sessionById(const std::string &id) override;
    void revokeSession(const std::string &id) override;

private:
    // Not owned; the database must outlive this store.
    SqliteDatabase &m_db;
};

} // namespace tw::server
