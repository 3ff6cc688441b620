#pragma once

#include <QByteArray>
#include <QString>
#include <string>

namespace tw::server {

// Random identifiers and secrets drawn from libsodium's CSPRNG.
namespace Ids {

// "<prefix>_" followed by 20 lower-case Crockford base-32 characters (100 random bits).
std::string make(const char *prefix);

// An invite code people can read out and type: 12 upper-case Crockford base-32 characters.
std::string inviteCode();

// Upper-cases a typed invite code and maps the letters Crockford base 32 leaves out
// (I, L -> 1, O -> 0) so that a misread code still matches.
std::string normalizeInviteCode(const std::string &typed);

// `bytes` random bytes as lower-case hex text.
std::string randomHex(int bytes);

// `bytes` random bytes as unpadded base64url text (session tokens).
QByteArray randomToken(int bytes);

} // namespace Ids
} // namespace tw::server
