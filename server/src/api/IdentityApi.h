#pragma once

#include "api/Authenticator.h"
#include "security/RateLimiter.h"

namespace tw::server {

class Clock;
class PasswordHasher;
class Router;
class Storage;
class TokenSigner;
struct UserRecord;

// Accounts and sessions: sign-up, sign-in, access-token refresh, sign-out, the current user
// and their name. Served at /auth/... and again under /clerk-proxy/auth/... (the address the
// application uses when its backend is not on localhost). The protocol is in server/README.md.
class IdentityApi {
public:
    struct Settings {
        int accessTokenTtlSec = 300;
        int sessionTtlDays = 30;
    };

    IdentityApi(Storage &storage, const PasswordHasher &hasher, const TokenSigner &signer,
        const Authenticator &auth, Clock &clock, Settings settings);

    void registerRoutes(Router &router, const QString &prefix);

private:
    HttpResponse signUp(const HttpRequest &request);
    HttpResponse signIn(const HttpRequest &request);
    HttpResponse refresh(const HttpRequest &request);
    HttpResponse signOut(const HttpRequest &request);
    HttpResponse me(const Caller &caller);
    HttpResponse updateMe(const HttpRequest &request, const Caller &caller);

    // A new session for `user`, answered with its session token and a first access token.
    HttpResponse startSession(const UserRecord &user, int status);
    Json accessToken(const std::string &userId, const std::string &sessionId);

    Storage &m_storage;
    const PasswordHasher &m_hasher;
    const TokenSigner &m_signer;
    const Authenticator &m_auth;
    Clock &m_clock;
    Settings m_settings;
    RateLimiter m_accountFailures;
    RateLimiter m_addressFailures;
};

} // namespace tw::server
