#pragma once

#include <string>

namespace tw::server {

// Argon2id password hashes (libsodium's encoded form, which carries salt and parameters).
class PasswordHasher {
public:
    PasswordHasher();

    std::string hash(const std::string &password) const;
    bool verify(const std::string &encodedHash, const std::string &password) const;

    // Spends the time of one verification without an account, so that a sign-in for an
    // unknown address takes as long as one with a wrong password.
    void verifyNothing(const std::string &password) const;

private:
    std::string m_dummyHash;
};

} // namespace tw::server
