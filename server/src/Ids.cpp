/*
 * Builds random identifiers, invite codes, hex strings and base64url tokens from libsodium's
 * random source. make and inviteCode share randomBase32, and normalizeInviteCode maps typed text
 * back onto the code alphabet.
 */
#include "Ids.h"

#include <sodium.h>

namespace tw::server::Ids {

namespace {

constexpr char kCrockford[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

std::string randomBase32(int length)
{
    std::string out;
    out.reserve(size_t(length));
    for (int i = 0; i < length; ++i)
        out.push_back(kCrockford[randombytes_uniform(32)]);
    return out;
}

} // namespace

std::string make(const char *prefix)
{
    std::string id = std::string(prefix) + '_';
    // Only the random part is lower-cased; the prefix is kept as given.
    for (char c : randomBase32(20))
        id.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    return id;
}

std::string inviteCode()
{
    return randomBase32(12);
}

std::string normalizeInviteCode(const std::string &typed)
{
    std::string code;
    // Dashes and spaces are dropped, so "abcd-efgh" and "ABCDEFGH" normalize to the same code.
    for (char c : QString::fromStdString(typed).trimmed().toUpper().toStdString()) {
        switch (c) {
        case '-':
        case ' ':
            continue;
        case 'I':
        case 'L':
            code.push_back('1');
            break;
        case 'O':
            code.push_back('0');
            break;
        default:
            code.push_back(c);
        }
    }
    return code;
}

std::string randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    randombytes_buf(raw.data(), size_t(raw.size()));
    return raw.toHex().toStdString();
}

QByteArray randomToken(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    randombytes_buf(raw.data(), size_t(raw.size()));
    return raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

} // namespace tw::server::Ids
