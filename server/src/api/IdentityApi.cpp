#include "IdentityApi.h"

#include "Clock.h"
#include "Ids.h"
#include "api/WireFormat.h"
#include "http/JsonBody.h"
#include "http/Router.h"
#include "security/PasswordHasher.h"
#include "security/TokenSigner.h"
#include "storage/UserStore.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <cmath>

namespace tw::server {

namespace {

using Method = HttpMethod;

constexpr int kMinPasswordLength = 8;
constexpr int kMaxPasswordLength = 256; // bounds the hashing work one request can ask for
constexpr int kMaxNameLength = 100;

std::string tokenHash(const QByteArray &token)
{
    return QCryptographicHash::hash(token, QCryptographicHash::Sha256).toHex().toStdString();
}

std::string trimmed(const std::string &text)
{
    return QString::fromStdString(text).trimmed().toStdString();
}

bool plausibleEmail(const std::string &email)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^[^\s@]+@[^\s@]+\.[^\s@]+$)"));
    return email.size() <= 254 && pattern.match(QString::fromStdString(email)).hasMatch();
}

qint64 characterCount(const std::string &text)
{
    return QString::fromStdString(text).size();
}

HttpResponse sessionEnded()
{
    return HttpResponse::error(401, "Your session has ended. Sign in again.");
}

} // namespace

IdentityApi::IdentityApi(UserStore &storage, const PasswordHasher &hasher, const TokenSigner &signer,
    const Authenticator &auth, Clock &clock, Settings settings)
    : m_storage(storage)
    , m_hasher(hasher)
    , m_signer(signer)
    , m_auth(auth)
    , m_clock(clock)
    , m_settings(settings)
    , m_accountFailures(5, 15 * 60 * 1000)
    , m_addressFailures(20, 15 * 60 * 1000)
{
    // Each hash holds 64 MiB while it runs: two at a time bounds the memory sign-ins can take.
    m_hashing.setMaxThreadCount(2);
}

void IdentityApi::registerRoutes(Router &router, const QString &prefix)
{
    const auto sync = [](auto member) {
        return [member](const HttpRequest &request, Reply reply) { reply(member(request)); };
    };
    router.add(Method::Post, prefix + "/auth/sign-up",
        [this](const HttpRequest &r, Reply reply) { signUp(r, std::move(reply)); });
    router.add(Method::Post, prefix + "/auth/sign-in",
        [this](const HttpRequest &r, Reply reply) { signIn(r, std::move(reply)); });
    router.add(
        Method::Post, prefix + "/auth/token", sync([this](const HttpRequest &r) { return refresh(r); }));
    router.add(
        Method::Post, prefix + "/auth/sign-out", sync([this](const HttpRequest &r) { return signOut(r); }));
    router.add(Method::Get, prefix + "/auth/me",
        m_auth.guard([this](const HttpRequest &, const Caller &caller) { return me(caller); }));
    router.add(Method::Patch, prefix + "/auth/me",
        m_auth.guard([this](const HttpRequest &r, const Caller &caller) { return updateMe(r, caller); }));
}

Json IdentityApi::accessToken(const std::string &userId, const std::string &sessionId)
{
    const std::int64_t nowSec = m_clock.nowMs() / 1000;
    const std::int64_t expiresAt = nowSec + m_settings.accessTokenTtlSec;
    const QByteArray token = m_signer.sign(TokenSigner::Claims { userId, sessionId, expiresAt }, nowSec);
    return Json { { "accessToken", token.toStdString() },
        { "accessTokenExpiresAt", WireFormat::isoTime(expiresAt * 1000) } };
}

HttpResponse IdentityApi::startSession(const UserRecord &user, int status)
{
    const std::int64_t now = m_clock.nowMs();
    SessionRecord session;
    session.id = Ids::make("sess");
    session.userId = user.id;
    session.createdAt = now;
    session.expiresAt = now + std::int64_t(m_settings.sessionTtlDays) * 24 * 3600 * 1000;
    const QByteArray sessionToken = Ids::randomToken(32);
    m_storage.insertSession(session, tokenHash(sessionToken));

    Json body { { "user", WireFormat::user(user) },
        { "session",
            { { "id", session.id }, { "token", sessionToken.toStdString() },
                { "expiresAt", WireFormat::isoTime(session.expiresAt) } } } };
    body.update(accessToken(user.id, session.id));
    return HttpResponse::json(body, status);
}

void IdentityApi::signUp(const HttpRequest &request, Reply reply)
{
    const auto body = JsonBody::object(request);
    if (!body)
        return reply(body.failure());
    FieldReader fields(*body);
    const auto email = fields.string("email", Need::Required);
    const auto password = fields.string("password", Need::Required);
    const auto firstName = fields.string("firstName", Need::Optional);
    const auto lastName = fields.string("lastName", Need::Optional);
    if (!fields.ok())
        return reply(fields.failure());

    const std::string address = trimmed(*email);
    if (!plausibleEmail(address))
        return reply(HttpResponse::error(400, "Enter a valid e-mail address, like name@example.com."));
    const qint64 length = characterCount(*password);
    if (length < kMinPasswordLength)
        return reply(HttpResponse::error(400, "Choose a password of at least 8 characters."));
    if (length > kMaxPasswordLength)
        return reply(HttpResponse::error(400, "Choose a password of at most 256 characters."));
    UserRecord user;
    user.firstName = trimmed(firstName.value_or(""));
    user.lastName = trimmed(lastName.value_or(""));
    if (characterCount(user.firstName) > kMaxNameLength || characterCount(user.lastName) > kMaxNameLength)
        return reply(HttpResponse::error(400, "Names can be at most 100 characters long."));

    if (m_storage.userByEmail(address))
        return reply(
            HttpResponse::error(409, "An account with this e-mail address already exists. Sign in instead."));
    user.id = Ids::make("user");
    user.email = address;
    hashThen([hasher = &m_hasher, password = *password] { return hasher->hash(password); },
        [this, user, reply](const std::string &hash) mutable {
            user.passwordHash = hash;
            user.createdAt = m_clock.nowMs();
            // The address may have been taken while hashing: the insert refuses a duplicate.
            if (!m_storage.insertUser(user))
                return reply(HttpResponse::error(
                    409, "An account with this e-mail address already exists. Sign in instead."));
            reply(startSession(user, 201));
        });
}

void IdentityApi::signIn(const HttpRequest &request, Reply reply)
{
    const auto body = JsonBody::object(request);
    if (!body)
        return reply(body.failure());
    FieldReader fields(*body);
    const auto email = fields.string("email", Need::Required);
    const auto password = fields.string("password", Need::Required);
    if (!fields.ok())
        return reply(fields.failure());

    const std::string accountKey
        = "account:" + QString::fromStdString(*email).trimmed().toCaseFolded().toStdString();
    const std::string addressKey = "address:" + request.remoteAddress.toString().toStdString();
    const std::int64_t now = m_clock.nowMs();
    const std::int64_t wait = std::max(
        m_accountFailures.retryAfterMs(accountKey, now), m_addressFailures.retryAfterMs(addressKey, now));
    if (wait > 0) {
        const int minutes = int(std::ceil(double(wait) / 60000.0));
        return reply(HttpResponse::error(429,
            "Too many failed sign-in attempts. Try again in " + std::to_string(minutes)
                + (minutes == 1 ? " minute." : " minutes.")));
    }

    const auto user = m_storage.userByEmail(trimmed(*email));
    // Counted as failed until the password proves right, so sign-ins checked in parallel cannot
    // get past the limit.
    m_accountFailures.recordFailure(accountKey, now);
    m_addressFailures.recordFailure(addressKey, now);
    if (characterCount(*password) > kMaxPasswordLength)
        return reply(HttpResponse::error(401, "The e-mail address or password is incorrect."));
    const std::optional<std::string> storedHash = user ? std::optional(user->passwordHash) : std::nullopt;
    hashThen(
        [hasher = &m_hasher, storedHash, password = *password] {
            // An unknown address costs the same time as a wrong password.
            if (!storedHash) {
                hasher->verifyNothing(password);
                return false;
            }
            return hasher->verify(*storedHash, password);
        },
        [this, userId = user ? user->id : std::string(), accountKey, addressKey, now, reply](
            bool passwordOk) {
            const auto current = passwordOk ? m_storage.userById(userId) : std::nullopt;
            if (!current)
                return reply(HttpResponse::error(401, "The e-mail address or password is incorrect."));
            m_accountFailures.clear(accountKey);
            m_addressFailures.forgive(addressKey, now);
            reply(startSession(*current, 200));
        });
}

HttpResponse IdentityApi::refresh(const HttpRequest &request)
{
    const QByteArray token = Authenticator::bearerToken(request);
    if (token.isEmpty())
        return HttpResponse::error(401, "Send the session token as \"Authorization: Bearer <token>\".");
    const auto session = m_storage.sessionByTokenHash(tokenHash(token));
    if (!session || session->revoked || session->expiresAt <= m_clock.nowMs())
        return sessionEnded();
    return HttpResponse::json(accessToken(session->userId, session->id));
}

HttpResponse IdentityApi::signOut(const HttpRequest &request)
{
    // Either token names the session: the long-lived one directly, an access token by its "sid".
    const QByteArray token = Authenticator::bearerToken(request);
    if (token.isEmpty())
        return sessionEnded();
    if (const auto session = m_storage.sessionByTokenHash(tokenHash(token))) {
        // An ended session is not a valid token: signing out twice is refused the second time.
        if (session->revoked || session->expiresAt <= m_clock.nowMs())
            return sessionEnded();
        m_storage.revokeSession(session->id);
        return HttpResponse::noContent();
    }
    if (const auto caller = m_auth.authenticate(request)) {
        m_storage.revokeSession(caller->sessionId);
        return HttpResponse::noContent();
    }
    return sessionEnded();
}

HttpResponse IdentityApi::me(const Caller &caller)
{
    const auto user = m_storage.userById(caller.userId);
    if (!user)
        return sessionEnded();
    return HttpResponse::json(WireFormat::user(*user));
}

HttpResponse IdentityApi::updateMe(const HttpRequest &request, const Caller &caller)
{
    const auto body = JsonBody::object(request);
    if (!body)
        return body.failure();
    auto user = m_storage.userById(caller.userId);
    if (!user)
        return sessionEnded();
    FieldReader fields(*body);
    // A field left out keeps its value; null or blank clears it.
    const auto firstName = fields.string("firstName", Need::Optional);
    const auto lastName = fields.string("lastName", Need::Optional);
    if (!fields.ok())
        return fields.failure();
    if (body->contains("firstName"))
        user->firstName = trimmed(firstName.value_or(""));
    if (body->contains("lastName"))
        user->lastName = trimmed(lastName.value_or(""));
    if (characterCount(user->firstName) > kMaxNameLength || characterCount(user->lastName) > kMaxNameLength)
        return HttpResponse::error(400, "Names can be at most 100 characters long.");
    m_storage.updateUserName(user->id, user->firstName, user->lastName);
    return HttpResponse::json(WireFormat::user(*user));
}

} // namespace tw::server
