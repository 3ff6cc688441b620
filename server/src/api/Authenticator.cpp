/*
 * Decides whether an API request comes from a signed-in user. A bearer token is taken from the
 * Authorization header, its signature and expiry are checked by the token signer, and its session
 * is looked up in storage. guard and guardAsync wrap route handlers so they run only with the
 * resulting Caller and otherwise answer 401.
 */
#include "Authenticator.h"

#include "Clock.h"
#include "security/TokenSigner.h"
#include "storage/UserStore.h"

namespace tw::server {

namespace {
HttpResponse unauthorized()
{
    return HttpResponse::error(401, "You are not signed in, or your session has ended. Sign in again.");
}
} // namespace

Authenticator::Authenticator(UserStore &storage, const TokenSigner &signer, const Clock &clock)
    : m_storage(storage)
    , m_signer(signer)
    , m_clock(clock)
{
}

QByteArray Authenticator::bearerToken(const HttpRequest &request)
{
    const QByteArray value = request.authorization.trimmed();
    // At least "Bearer " plus one character is needed, and the scheme is matched
    // case-insensitively, so "bearer  abc " yields "abc".
    if (value.size() < 8 || value.left(7).compare("Bearer ", Qt::CaseInsensitive) != 0)
        return {};
    return value.mid(7).trimmed();
}

std::optional<Caller> Authenticator::authenticate(const HttpRequest &request) const
{
    return authenticateToken(bearerToken(request));
}

std::optional<Caller> Authenticator::authenticateToken(const QByteArray &token) const
{
    if (token.isEmpty())
        return std::nullopt;
    const std::int64_t now = m_clock.nowMs();
    // The signer works in seconds, so the millisecond clock is divided by 1000.
    const auto claims = m_signer.verify(token, now / 1000);
    if (!claims)
        return std::nullopt;
    // Sign-out must take effect at once, not when the access token runs out.
    const auto session = m_storage.sessionById(claims->sessionId);
    // The session must also belong to the token's user and still be unexpired at the same instant.
    if (!session || session->revoked || session->expiresAt <= now || session->userId != claims->userId)
        return std::nullopt;
    return Caller { claims->userId, claims->sessionId };
}

Handler Authenticator::guard(UserHandler handler) const
{
    return [this, handler = std::move(handler)](const HttpRequest &request, Reply reply) {
        const auto caller = authenticate(request);
        reply(caller ? handler(request, *caller) : unauthorized());
    };
}

Handler Authenticator::guardAsync(AsyncUserHandler handler) const
{
    return [this, handler = std::move(handler)](const HttpRequest &request, Reply reply) {
        const auto caller = authenticate(request);
        if (!caller) {
            reply(unauthorized());
            return;
        }
        handler(request, *caller, std::move(reply));
    };
}

} // namespace tw::server
