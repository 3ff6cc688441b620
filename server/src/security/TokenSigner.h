#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <string>

namespace tw::server {

// Short-lived access tokens in JWT form (header.payload.signature, base64url), signed with
// HMAC-SHA-256 under a key kept in the data folder. Verification accepts exactly alg "HS256":
// "none", other algorithms, a wrong signature, a malformed token or a passed "exp" are refused.
class TokenSigner {
public:
    struct Claims {
        std::string userId; // "sub"
        std::string sessionId; // "sid"
        std::int64_t expiresAtSec = 0;
    };

    explicit TokenSigner(QByteArray key); // 32 bytes

    QByteArray sign(const Claims &claims, std::int64_t issuedAtSec) const;
    std::optional<Claims> verify(const QByteArray &token, std::int64_t nowSec) const;

private:
    QByteArray mac(const QByteArray &signingInput) const;
    QByteArray m_key;
};

} // namespace tw::server
