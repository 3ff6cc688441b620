#pragma once

#include "http/HttpRequest.h"
#include "http/HttpResponse.h"
#include "http/Router.h"

#include <functional>
#include <optional>
#include <string>

namespace tw::server {

class Clock;
class UserStore;
class TokenSigner;

// Who is calling, once their access token checked out.
struct Caller {
    std::string userId;
    std::string sessionId;
};

// Checks the access token of every API request: "Authorization: Bearer <token>" with a valid
// signature, not expired, for a session that is neither revoked nor expired. Anything else is
// a 401 that says to sign in again.
class Authenticator {
public:
    using UserHandler = std::function<HttpResponse(const HttpRequest &, const Caller &)>;
    using AsyncUserHandler = std::function<void(const HttpRequest &, const Caller &, Reply)>;

    Authenticator(UserStore &storage, const TokenSigner &signer, const Clock &clock);

    std::optional<Caller> authenticate(const HttpRequest &request) const;
    // The same check for an access token that came another way (the rooms' query parameter).
    std::optional<Caller> authenticateToken(const QByteArray &token) const;

    // Wraps a handler so it runs only for an authenticated caller.
    Handler guard(UserHandler handler) const;
    Handler guardAsync(AsyncUserHandler handler) const;

    // The token after "Bearer ", or empty.
    static QByteArray bearerToken(const HttpRequest &request);

private:
    UserStore &m_storage;
    const TokenSigner &m_signer;
    const Clock &m_clock;
};

} // namespace tw::server
