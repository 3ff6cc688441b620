/*
 * Wraps libsodium's Argon2id string API at its interactive cost limits, and keeps one hash of a
 * fixed string so that verifyNothing runs a full verification of equal cost.
 */
#include "PasswordHasher.h"

#include <sodium.h>
#include <stdexcept>

namespace tw::server {

PasswordHasher::PasswordHasher()
    : m_dummyHash(hash("tarnwick-no-such-account"))
{
}

std::string PasswordHasher::hash(const std::string &password) const
{
    char out[crypto_pwhash_STRBYTES];
    // Throws rather than return an empty hash; libsodium fails here when it cannot get the memory
    // the limit asks for.
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return std::string(out);
}

bool PasswordHasher::verify(const std::string &encodedHash, const std::string &password) const
{
    return crypto_pwhash_str_verify(encodedHash.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::verifyNothing(const std::string &password) const
{
    (void)verify(m_dummyHash, password);
}

} // namespace tw::server
