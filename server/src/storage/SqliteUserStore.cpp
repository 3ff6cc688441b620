/*
 * Maps users and sessions onto the users and sessions tables of the shared database. E-mail
 * addresses are stored and looked up through emailKey, so insert and lookup compare the same
 * derived form. Sessions are kept by token hash, and revocation only sets a flag.
 */
#include "SqliteUserStore.h"

#include "storage/SqliteRows.h"

namespace tw::server {

using namespace rows;

bool SqliteUserStore::insertUser(const UserRecord &user)
{
    // OR IGNORE turns a constraint conflict into a skipped row instead of an error; changes() of 0
    // then reports it as false.
    auto &st = m_db.prepare("INSERT OR IGNORE INTO users (id, email, email_key, first_name, last_name, "
                            "password_hash, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
    st.bind(1, user.id).bind(2, user.email).bind(3, emailKey(user.email)).bind(4, user.firstName);
    st.bind(5, user.lastName).bind(6, user.passwordHash).bind(7, user.createdAt).run();
    return m_db.changes() == 1;
}

std::optional<UserRecord> SqliteUserStore::userByEmail(const std::string &email)
{
    auto &st = m_db.prepare(std::string("SELECT ") + kUserColumns + " FROM users WHERE email_key = ?");
    // The same emailKey as insertUser stored, so any spelling that maps to the stored key finds
    // the account.
    st.bind(1, emailKey(email));
    return one<UserRecord>(st, readUser);
}

std::optional<UserRecord> SqliteUserStore::userById(const std::string &id)
{
    auto &st = m_db.prepare(std::string("SELECT ") + kUserColumns + " FROM users WHERE id = ?");
    st.bind(1, id);
    return one<UserRecord>(st, readUser);
}

void SqliteUserStore::updateUserName(
    const std::string &id, const std::string &firstName, const std::string &lastName)
{
    // An unknown id updates nothing and raises nothing.
    m_db.prepare("UPDATE users SET first_name = ?, last_name = ? WHERE id = ?")
        .bind(1, firstName)
        .bind(2, lastName)
        .bind(3, id)
        .run();
}

void SqliteUserStore::insertSession(const SessionRecord &session, const std::string &tokenHash)
{
    // Every new session starts unrevoked; only the hash of its token is written.
    auto &st = m_db.prepare("INSERT INTO sessions (id, user_id, token_hash, created_at, expires_at, revoked) "
                            "VALUES (?, ?, ?, ?, ?, 0)");
    st.bind(1, session.id).bind(2, session.userId).bind(3, tokenHash).bind(4, session.createdAt);
    st.bind(5, session.expiresAt).run();
}

std::optional<SessionRecord> SqliteUserStore::sessionByTokenHash(const std::string &tokenHash)
{
    auto &st = m_db.prepare(
        "SELECT id, user_id, created_at, expires_at, revoked FROM sessions WHERE token_hash = ?");
    st.bind(1, tokenHash);
    return one<SessionRecord>(st, readSession);
}

std::optional<SessionRecord> SqliteUserStore::sessionById(const std::string &id)
{
    auto &st = m_db.prepare("SELECT id, user_id, created_at, expires_at, revoked FROM sessions WHERE id = ?");
    st.bind(1, id);
    return one<SessionRecord>(st, readSession);
}

void SqliteUserStore::revokeSession(const std::string &id)
{
    // The row is kept with its flag set, so the session can still be looked up by id or token hash
    // afterwards.
    m_db.prepare("UPDATE sessions SET revoked = 1 WHERE id = ?").bind(1, id).run();
}

} // namespace tw::server
