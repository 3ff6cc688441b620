#pragma once

#include "storage/Records.h"

#include <optional>
#include <string>
#include <vector>

namespace tw::server {

// Accounts and their sessions.
class UserStore {
public:
    virtual ~UserStore() = default;

    // Users. insertUser fails (false) when the e-mail address is taken, in any letter case.
    virtual bool insertUser(const UserRecord &user) = 0;
    virtual std::optional<UserRecord> userByEmail(const std::string &email) = 0;
    virtual std::optional<UserRecord> userById(const std::string &id) = 0;
    virtual void updateUserName(
        const std::string &id, const std::string &firstName, const std::string &lastName)
        = 0;

    // Sessions, found by the SHA-256 of their secret token (the token itself is never stored).
    virtual void insertSession(const SessionRecord &session, const std::string &tokenHash) = 0;
    virtual std::optional<SessionRecord> sessionByTokenHash(const std::string &tokenHash) = 0;
    virtual std::optional<SessionRecord> sessionById(const std::string &id) = 0;
    virtual void revokeSession(const std::string &id) = 0;
};

} // namespace tw::server
