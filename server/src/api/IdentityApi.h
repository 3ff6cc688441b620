#pragma once

#include "api/Authenticator.h"
#include "http/HttpResponse.h"
#include "security/RateLimiter.h"

#include <QFuture>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace tw::server {

class Clock;
class PasswordHasher;
class Router;
class UserStore;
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

    IdentityApi(UserStore &storage, const PasswordHasher &hasher, const TokenSigner &signer,
        const Authenticator &auth, Clock &clock, Settings settings);

    void registerRoutes(Router &router, const QString &prefix);

private:
    // Both hash a password (Argon2id, about 0.1 s and 64 MiB) on the hashing pool and answer
    // when it is done, so other requests are served meanwhile.
    void signUp(const HttpRequest &request, Reply reply);
    void signIn(const HttpRequest &request, Reply reply);
    HttpResponse refresh(const HttpRequest &request);
    HttpResponse signOut(const HttpRequest &request);
    HttpResponse me(const Caller &caller);
    HttpResponse updateMe(const HttpRequest &request, const Caller &caller);

    // A new session for `user`, answered with its session token and a first access token.
    HttpResponse startSession(const UserRecord &user, int status);
    Json accessToken(const std::string &userId, const std::string &sessionId);

    UserStore &m_storage;
    const PasswordHasher &m_hasher;
    const TokenSigner &m_signer;
    const Authenticator &m_auth;
    Clock &m_clock;
    Settings m_settings;
    RateLimiter m_accountFailures;
    RateLimiter m_addressFailures;

    // Runs `work` on the hashing pool and `done` with its result back on this thread.
    template <typename Work, typename Done> void hashThen(Work work, Done done)
    {
        QtConcurrent::run(&m_hashing, std::move(work)).then(&m_context, std::move(done));
    }
    // Continuations are delivered through this object: once it is gone (the server shutting
    // down) they are dropped instead of touching the destroyed API. The pool is destroyed first
    // and waits for the hashes under way.
    QObject m_context;
    QThreadPool m_hashing;
};

} // namespace tw::server
