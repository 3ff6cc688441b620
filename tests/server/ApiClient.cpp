/*
 * Blocking HTTP calls for tests against one server. start() builds each request with a JSON
 * content type, an optional bearer token and any extra headers, and finish() runs a local event
 * loop until the reply ends, then turns it into an ApiReply. sendTogether starts every request
 * before waiting on any, so they are in flight at once. signUp, createWorkspace and advanceClock
 * are built on send(), and advanceClock keeps its own account's session token in m_clockSession
 * between calls.
 */
#include "ApiClient.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>
#include <QUuid>

namespace {

QNetworkReply *start(QNetworkAccessManager &network, const QString &url, const QByteArray &method,
    const QByteArray &body, const QByteArray &token,
    const QList<std::pair<QByteArray, QByteArray>> &headers = {})
{
    QNetworkRequest request { QUrl(url) };
    // Every request claims a JSON body, even when the body is empty.
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token);
    // These headers are set after Authorization, and setRawHeader replaces a header of the same
    // name, so an Authorization entry in the list overrides the bearer token.
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    return network.sendCustomRequest(request, method, body);
}

// Waits for `reply` and reads it.
ApiReply finish(QNetworkReply *reply)
{
    // A reply that has already finished will not emit finished again, so waiting on it would never
    // return.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    ApiReply result;
    // Stays 0 when no HTTP status arrived, for example when the connection failed.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.etag = reply->rawHeader("ETag");
    // Parsing with exceptions off marks bad input as discarded. That includes an empty body, which
    // then becomes null, so error() returns "".
    result.json = Json::parse(result.body.constBegin(), result.body.constEnd(), nullptr, false);
    if (result.json.is_discarded())
        result.json = nullptr;
    // Deleted later instead of at once, because the reply may still be delivering signals.
    reply->deleteLater();
    return result;
}

} // namespace

ApiReply ApiClient::send(
    const QByteArray &method, const QString &path, const QByteArray &body, const QByteArray &token)
{
    return finish(start(m_network, m_baseUrl + path, method, body, token));
}

ApiReply ApiClient::send(const QByteArray &method, const QString &path, const QByteArray &body,
    const QByteArray &token, const QList<std::pair<QByteArray, QByteArray>> &headers)
{
    return finish(start(m_network, m_baseUrl + path, method, body, token, headers));
}

QList<ApiReply> ApiClient::sendTogether(
    const QByteArray &method, const QString &path, const Json &body, int count)
{
    QList<QNetworkReply *> started;
    for (int i = 0; i < count; ++i)
        started.append(
            start(m_network, m_baseUrl + path, method, QByteArray::fromStdString(body.dump()), {}));
    // Replies are collected in the order the requests were started, whatever order they completed
    // in.
    QList<ApiReply> replies;
    for (QNetworkReply *reply : started)
        replies.append(finish(reply));
    return replies;
}

ApiClient::Account ApiClient::signUp(const QString &name, const QString &password)
{
    // For example "Clock-" followed by the first 8 hex digits of a fresh UUID and the domain, so
    // repeated sign-ups with one name do not collide.
    const QString email = name + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128).left(8)
        + QStringLiteral("@example.com");
    const ApiReply reply = send("POST", QStringLiteral("/auth/sign-up"),
        Json { { "email", email.toStdString() }, { "password", password.toStdString() },
            { "firstName", name.toStdString() } },
        {});
    // Any status other than 201 is logged and gives a default Account with empty tokens.
    if (reply.status != 201) {
        qWarning("sign-up failed: %d %s", reply.status, reply.body.constData());
        return {};
    }
    return Account { reply.json["user"]["id"].get<std::string>(),
        QByteArray::fromStdString(reply.json["accessToken"].get<std::string>()),
        QByteArray::fromStdString(reply.json["session"]["token"].get<std::string>()), email.toStdString() };
}

std::string ApiClient::createWorkspace(const Account &account, const std::string &name)
{
    const ApiReply reply
        = send("POST", QStringLiteral("/api/workspaces"), Json { { "name", name } }, account.accessToken);
    // Any status other than 201 gives an empty id.
    return reply.status == 201 ? reply.json["id"].get<std::string>() : std::string();
}

bool ApiClient::advanceClock(qint64 ms)
{
    // Signs up only on the first call; the same account's session token is reused after that.
    if (m_clockSession.isEmpty())
        m_clockSession = signUp(QStringLiteral("Clock")).sessionToken;
    // A fresh access token each time: the last move may have outlived the previous one.
    const ApiReply token = send("POST", QStringLiteral("/auth/token"), QByteArray(), m_clockSession);
    // A token reply without accessToken leaves this empty.
    const QByteArray accessToken = QByteArray::fromStdString(token.json.value("accessToken", std::string()));
    const ApiReply reply
        = send("POST", QStringLiteral("/api/dev/clock"), Json { { "advanceMs", ms } }, accessToken);
    if (reply.status != 200)
        qWarning("clock advance failed: %d %s", reply.status, reply.body.constData());
    return reply.status == 200;
}
