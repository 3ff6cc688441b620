#include "IdentityClient.h"
#include "cloud/Log.h"

#include "IdentityState.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

namespace tw::cloud {

namespace {

// Short enough that a server back after an outage is noticed soon, long enough not to hammer it.
constexpr int kMaxRetryDelayMs = 10000;
// A token this close to its expiry is refreshed rather than sent.
constexpr qint64 kExpiryMarginMs = 15000;

QString text(const QJsonObject &json, const char *field)
{
    return json.value(QLatin1String(field)).toString();
}

qint64 epochMs(const QString &iso)
{
    const QDateTime time = QDateTime::fromString(iso, Qt::ISODateWithMs);
    return time.isValid() ? time.toMSecsSinceEpoch() : 0;
}

template <typename T> QFuture<T> ready(T value)
{
    return QtFuture::makeReadyFuture(std::move(value));
}

} // namespace

QString IdentityUser::fullName() const
{
    QStringList parts;
    if (!firstName.trimmed().isEmpty())
        parts << firstName.trimmed();
    if (!lastName.trimmed().isEmpty())
        parts << lastName.trimmed();
    return parts.join(QLatin1Char(' '));
}

std::optional<IdentityUser> IdentityUser::fromJson(const QJsonObject &json)
{
    IdentityUser user;
    user.id = text(json, "id");
    if (user.id.isEmpty())
        return std::nullopt;
    user.firstName = text(json, "firstName");
    user.lastName = text(json, "lastName");
    user.primaryEmail = text(json, "primaryEmail");
    return user;
}

IdentityClient::IdentityClient(IdentityState &state, const QString &backendBaseUrl,
    const QString &publishableKey, const model::Clock &clock, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_address(serviceAddress(backendBaseUrl))
    , m_publishableKey(publishableKey)
    , m_clock(clock)
{
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &IdentityClient::load);
}

QString IdentityClient::serviceAddress(const QString &backendBaseUrl)
{
    QString base = backendBaseUrl;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (base.contains(QLatin1String("localhost")))
        return base;
    return base + QStringLiteral("/clerk-proxy");
}

void IdentityClient::start()
{
    if (m_started)
        return;
    m_started = true;
    load();
}

void IdentityClient::retryNow()
{
    if (!m_started || m_loaded || m_loadInFlight)
        return;
    m_retryTimer.stop();
    m_retryDelayMs = 1000;
    load();
}

void IdentityClient::load()
{
    m_loadInFlight = true;
    if (storedSessionToken().isEmpty()) {
        setLoaded();
        return;
    }
    refreshAccessToken([this](Refresh outcome) {
        if (outcome == Refresh::Unreachable) {
            retryLoad();
            return;
        }
        if (outcome == Refresh::SessionEnded) {
            endSessionLocally();
            setLoaded();
            return;
        }
        fetchUser([this](const Answer &answer) {
            if (answer.status == 200) {
                if (auto user = IdentityUser::fromJson(answer.body)) {
                    setUser(std::move(user));
                    setLoaded();
                    return;
                }
            }
            if (answer.status == 401) {
                endSessionLocally();
                setLoaded();
                return;
            }
            retryLoad();
        });
    });
}

void IdentityClient::retryLoad()
{
    m_loadInFlight = false;
    qCInfo(lcCloud, "[tw] identity service not reachable, retrying in %d ms", m_retryDelayMs);
    m_retryTimer.start(m_retryDelayMs);
    m_retryDelayMs = std::min(m_retryDelayMs * 2, kMaxRetryDelayMs);
}

void IdentityClient::fetchUser(std::function<void(const Answer &)> done)
{
    send("GET", QStringLiteral("/auth/me"), m_accessToken, std::nullopt, std::move(done));
}

void IdentityClient::refreshAccessToken(std::function<void(Refresh)> done)
{
    m_refreshWaiters.append(std::move(done));
    if (m_refreshWaiters.size() > 1)
        return; // one refresh at a time; the others wait for its outcome
    const QString sessionToken = storedSessionToken();
    const auto finish = [this](Refresh outcome) {
        const auto waiters = std::exchange(m_refreshWaiters, {});
        for (const auto &waiter : waiters)
            waiter(outcome);
    };
    if (sessionToken.isEmpty()) {
        finish(Refresh::SessionEnded);
        return;
    }
    send("POST", QStringLiteral("/auth/token"), sessionToken, std::nullopt,
        [this, finish](const Answer &answer) {
            if (answer.status == 200 && takeAccessToken(answer.body))
                finish(Refresh::Ok);
            else if (answer.status == 401)
                finish(Refresh::SessionEnded);
            else
                finish(Refresh::Unreachable);
        });
}

QFuture<std::optional<QString>> IdentityClient::sessionToken()
{
    if (!isSignedIn())
        return ready(std::optional<QString>());
    const qint64 now = m_clock.nowMs();
    if (!m_accessToken.isEmpty() && m_accessExpiresMs - kExpiryMarginMs > now)
        return ready(std::optional<QString>(m_accessToken));
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    refreshAccessToken([this, promise](Refresh outcome) {
        if (outcome == Refresh::SessionEnded && isSignedIn())
            endSessionLocally();
        promise->addResult(outcome == Refresh::Ok ? std::optional<QString>(m_accessToken) : std::nullopt);
        promise->finish();
    });
    return promise->future();
}

QFuture<host::Status> IdentityClient::signIn(const QString &email, const QString &password)
{
    auto promise = std::make_shared<QPromise<host::Status>>();
    promise->start();
    const QJsonObject body { { QStringLiteral("email"), email.trimmed() },
        { QStringLiteral("password"), password } };
    send("POST", QStringLiteral("/auth/sign-in"), {}, body, [this, promise](const Answer &answer) {
        if (answer.status == 200 && adoptSession(answer.body))
            promise->addResult(host::Status());
        else
            promise->addResult(host::Status::failure(failureText(answer)));
        promise->finish();
    });
    return promise->future();
}

QFuture<host::Status> IdentityClient::signUp(const QString &email, const QString &password)
{
    auto promise = std::make_shared<QPromise<host::Status>>();
    promise->start();
    const QJsonObject body { { QStringLiteral("email"), email.trimmed() },
        { QStringLiteral("password"), password } };
    send("POST", QStringLiteral("/auth/sign-up"), {}, body, [this, promise](const Answer &answer) {
        if ((answer.status == 200 || answer.status == 201) && adoptSession(answer.body))
            promise->addResult(host::Status());
        else
            promise->addResult(host::Status::failure(failureText(answer)));
        promise->finish();
    });
    return promise->future();
}

QFuture<host::Status> IdentityClient::signOut()
{
    const QString sessionToken = storedSessionToken();
    endSessionLocally();
    if (sessionToken.isEmpty())
        return ready(host::Status());
    auto promise = std::make_shared<QPromise<host::Status>>();
    promise->start();
    send("POST", QStringLiteral("/auth/sign-out"), sessionToken, std::nullopt,
        [promise](const Answer &answer) {
            promise->addResult(answer.status == 204 || answer.status == 200 || answer.status == 401
                    ? host::Status()
                    : host::Status::failure(failureText(answer)));
            promise->finish();
        });
    return promise->future();
}

QFuture<host::Status> IdentityClient::updateName(
    const QString &firstName, const std::optional<QString> &lastName)
{
    auto promise = std::make_shared<QPromise<host::Status>>();
    promise->start();
    QJsonObject body { { QStringLiteral("firstName"), firstName } };
    if (lastName)
        body.insert(QStringLiteral("lastName"), *lastName);
    sessionToken().then(this, [this, promise, body](const std::optional<QString> &token) {
        if (!token) {
            promise->addResult(
                host::Status::failure(QStringLiteral("Your session has ended. Sign in again.")));
            promise->finish();
            return;
        }
        send("PATCH", QStringLiteral("/auth/me"), *token, body, [this, promise](const Answer &answer) {
            auto user = answer.status == 200 ? IdentityUser::fromJson(answer.body) : std::nullopt;
            if (user) {
                setUser(std::move(user));
                promise->addResult(host::Status());
            } else {
                promise->addResult(host::Status::failure(failureText(answer)));
            }
            promise->finish();
        });
    });
    return promise->future();
}

bool IdentityClient::adoptSession(const QJsonObject &body)
{
    const QJsonObject session = body.value(QLatin1String("session")).toObject();
    auto user = IdentityUser::fromJson(body.value(QLatin1String("user")).toObject());
    if (!user || text(session, "token").isEmpty() || !takeAccessToken(body))
        return false;
    const QJsonObject stored { { QStringLiteral("sessionId"), text(session, "id") },
        { QStringLiteral("sessionToken"), text(session, "token") },
        { QStringLiteral("sessionExpiresAt"), text(session, "expiresAt") } };
    m_state.setValue(sessionKey, QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact)));
    setUser(std::move(user));
    return true;
}

bool IdentityClient::takeAccessToken(const QJsonObject &body)
{
    const QString token = text(body, "accessToken");
    if (token.isEmpty())
        return false;
    m_accessToken = token;
    m_accessExpiresMs = epochMs(text(body, "accessTokenExpiresAt"));
    return true;
}

void IdentityClient::endSessionLocally()
{
    m_accessToken.clear();
    m_accessExpiresMs = 0;
    // An empty session object rather than no key: the saved copy is then rewritten without the
    // ended session, so the next start does not bring it back.
    m_state.setValue(sessionKey, QStringLiteral("{}"));
    setUser(std::nullopt);
}

QString IdentityClient::storedSessionToken() const
{
    const QJsonObject stored = QJsonDocument::fromJson(m_state.value(sessionKey).toUtf8()).object();
    return text(stored, "sessionToken");
}

void IdentityClient::setLoaded()
{
    m_loadInFlight = false;
    m_retryDelayMs = 1000;
    if (m_loaded)
        return;
    m_loaded = true;
    emit loadedChanged();
}

void IdentityClient::setUser(std::optional<IdentityUser> user)
{
    const bool same = user.has_value() == m_user.has_value()
        && (!user
            || (user->id == m_user->id && user->firstName == m_user->firstName
                && user->lastName == m_user->lastName && user->primaryEmail == m_user->primaryEmail));
    m_user = std::move(user);
    if (!same)
        emit userChanged();
}

QString IdentityClient::failureText(const Answer &answer)
{
    if (answer.status == 0)
        return QStringLiteral("Could not reach the sign-in service. Check your connection and try again.");
    const QString message = text(answer.body, "error");
    return message.isEmpty() ? QStringLiteral("Something went wrong. Please try again.") : message;
}

void IdentityClient::send(const QByteArray &method, const QString &path, const QString &bearer,
    const std::optional<QJsonObject> &body, std::function<void(const Answer &)> done)
{
    QNetworkRequest request(QUrl(m_address + path));
    request.setRawHeader("Accept", "application/json");
    if (!m_publishableKey.isEmpty())
        request.setRawHeader("X-Publishable-Key", m_publishableKey.toUtf8());
    if (!bearer.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
    QByteArray payload;
    if (body) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        payload = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    }
    QNetworkReply *reply = m_network.sendCustomRequest(request, method, payload);
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        reply->deleteLater();
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (answer.status == 0)
            answer.transportError = reply->errorString();
        else
            answer.body = QJsonDocument::fromJson(reply->readAll()).object();
        done(answer);
    });
}

} // namespace tw::cloud
