/*
 * Issues and checks HS256 JSON Web Tokens with libsodium's HMAC-SHA256 under one fixed key. sign
 * base64url-encodes a fixed header and a payload of user id, session id, issue time and expiry,
 * then appends the MAC of those two parts. verify splits the token, checks the header's algorithm
 * and the MAC over the parts as received, and only then parses the payload and checks its expiry.
 */
#include "TokenSigner.h"

#include <QList>
#include <nlohmann/json.hpp>
#include <sodium.h>

namespace tw::server {

namespace {

constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

std::optional<QByteArray> decodePart(const QByteArray &part)
{
    // Unpadded base64url, as tokens use it; a character outside that alphabet rejects the part
    // instead of being skipped.
    auto decoded = QByteArray::fromBase64Encoding(part, kBase64Url | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

std::optional<nlohmann::json> decodeObject(const QByteArray &part)
{
    const auto raw = decodePart(part);
    if (!raw)
        return std::nullopt;
    // Parsed with exceptions off, so malformed JSON comes back as a discarded value instead of
    // throwing.
    auto value = nlohmann::json::parse(raw->constBegin(), raw->constEnd(), nullptr, false);
    if (value.is_discarded() || !value.is_object())
        return std::nullopt;
    return value;
}

} // namespace

TokenSigner::TokenSigner(QByteArray key)
    : m_key(std::move(key))
{
    Q_ASSERT(m_key.size() == crypto_auth_hmacsha256_KEYBYTES);
}

QByteArray TokenSigner::mac(const QByteArray &signingInput) const
{
    QByteArray out(crypto_auth_hmacsha256_BYTES, Qt::Uninitialized);
    crypto_auth_hmacsha256(reinterpret_cast<unsigned char *>(out.data()),
        reinterpret_cast<const unsigned char *>(signingInput.constData()), quint64(signingInput.size()),
        reinterpret_cast<const unsigned char *>(m_key.constData()));
    return out;
}

QByteArray TokenSigner::sign(const Claims &claims, std::int64_t issuedAtSec) const
{
    // The header never changes, so it is encoded once.
    static const QByteArray header = QByteArray(R"({"alg":"HS256","typ":"JWT"})").toBase64(kBase64Url);
    // ordered_json keeps the keys in this order, so equal claims and time give identical tokens.
    const nlohmann::ordered_json payload = { { "sub", claims.userId }, { "sid", claims.sessionId },
        { "iat", issuedAtSec }, { "exp", claims.expiresAtSec } };
    const QByteArray signingInput
        = header + '.' + QByteArray::fromStdString(payload.dump()).toBase64(kBase64Url);
    return signingInput + '.' + mac(signingInput).toBase64(kBase64Url);
}

std::optional<TokenSigner::Claims> TokenSigner::verify(const QByteArray &token, std::int64_t nowSec) const
{
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3 || parts[0].isEmpty() || parts[1].isEmpty() || parts[2].isEmpty())
        return std::nullopt;

    // The algorithm is fixed by the server, not chosen by the token: anything but HS256 fails.
    const auto header = decodeObject(parts[0]);
    // contains is checked first because operator[] on a const object needs the key to exist; a
    // non-string alg compares unequal and fails too.
    if (!header || !header->contains("alg") || (*header)["alg"] != "HS256")
        return std::nullopt;

    const auto signature = decodePart(parts[2]);
    if (!signature || signature->size() != crypto_auth_hmacsha256_BYTES)
        return std::nullopt;
    // The MAC covers the encoded text exactly as received, not a re-encoding of the decoded
    // values.
    const QByteArray signingInput = parts[0] + '.' + parts[1];
    if (crypto_auth_hmacsha256_verify(reinterpret_cast<const unsigned char *>(signature->constData()),
            reinterpret_cast<const unsigned char *>(signingInput.constData()), quint64(signingInput.size()),
            reinterpret_cast<const unsigned char *>(m_key.constData()))
        != 0)
        return std::nullopt;

    const auto payload = decodeObject(parts[1]);
    if (!payload)
        return std::nullopt;
    const auto sub = payload->find("sub");
    const auto sid = payload->find("sid");
    const auto exp = payload->find("exp");
    if (sub == payload->end() || !sub->is_string() || sid == payload->end() || !sid->is_string()
        || exp == payload->end() || !exp->is_number_integer())
        return std::nullopt;
    const std::int64_t expiresAt = exp->get<std::int64_t>();
    // A token whose expiry equals now is already expired; iat is not checked.
    if (expiresAt <= nowSec)
        return std::nullopt;
    return Claims { sub->get<std::string>(), sid->get<std::string>(), expiresAt };
}

} // namespace tw::server
