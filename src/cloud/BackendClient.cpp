/*
 * Sends HTTP requests to the backend over one network manager and hands each answer back as a
 * future. The public calls start a shared QPromise and wait for the optional token provider
 * through withToken. They then pass an Outgoing description to send, whose finish handler fulfils
 * the promise. jsonReplyOf turns a raw answer into parsed JSON or an error. Handlers run on the
 * client's thread, and the base URL keeps no trailing slash, so paths starting with "/" join with
 * exactly one.
 */
#include "cloud/BackendClient.h"

#include "tarnwick/BuildSettings.h"

#include <QFutureWatcher>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QUrl>

#include <memory>

namespace tw::cloud {

namespace {

// The failure text requestJson passes to toApiError; postForm lets its callers supply their own.
const QString requestFailed = QStringLiteral("Request failed");

// The generic reading of an answer: failures become ApiErrors, 204 is no value, anything else
// must be JSON.
Reply<std::optional<Json>> jsonReplyOf(const Reply<HttpAnswer> &reply, const QString &failureText)
{
    // A transport or path failure passes through unchanged.
    if (!reply)
        return reply.error();
    const HttpAnswer &answer = reply.value();
    if (!answer.isSuccess())
        return answer.toApiError(failureText);
    // 204 gives an empty optional instead of parsing an empty body, which would throw.
    if (answer.status == 204)
        return std::optional<Json>();
    // A body that isn't valid JSON becomes a parse error rather than an escaping exception.
    try {
        return std::optional<Json>(Json::parse(answer.body.begin(), answer.body.end()));
    } catch (const Json::parse_error &error) {
        return CallError::parse(QString::fromUtf8(error.what()));
    }
}

template <typename T> std::shared_ptr<QPromise<T>> startedPromise()
{
    // Shared, so the promise outlives the call; the token callback and the reply handler each hold
    // a copy until the answer arrives.
    auto promise = std::make_shared<QPromise<T>>();
    // Started at once, so the returned future reports running before any result exists.
    promise->start();
    return promise;
}

template <typename T> void fulfil(QPromise<T> &promise, T value)
{
    // Exactly one result is added before finish, so every future from these calls ends with one
    // value.
    promise.addResult(std::move(value));
    promise.finish();
}

} // namespace

BackendClient::BackendClient(const QString &baseUrl, QObject *parent)
    : QObject(parent)
    , m_baseUrl(baseUrl)
{
    // Example: a base ending in "//" loses both slashes, so joining "/api/agents" leaves a single
    // slash between them.
    while (m_baseUrl.endsWith(u'/'))
        m_baseUrl.chop(1);
    // Cookies would be state of the client's own; the backend authenticates by token alone.
    m_network.setCookieJar(nullptr);
}

BackendClient::BackendClient(QObject *parent)
    : BackendClient(QString::fromUtf8(build::backendBaseUrl), parent)
{
}

void BackendClient::setTokenProvider(TokenProvider provider)
{
    m_tokenProvider = std::move(provider);
}

QString BackendClient::pathSegment(const QString &id)
{
    // Encodes all but unreserved characters, so "a/b" becomes "a%2Fb" and stays one segment. "."
    // and ".." pass unchanged and are rejected later by send.
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QFuture<Reply<std::optional<Json>>> BackendClient::requestJson(
    const QByteArray &method, const QString &path, const std::optional<Json> &body)
{
    auto promise = startedPromise<Reply<std::optional<Json>>>();
    // The token is filled in later by withToken, and the body stays empty unless one is given.
    Outgoing outgoing { method, path, std::nullopt, "application/json", std::nullopt, std::nullopt };
    // Serialised now, so the lambda captures bytes rather than the JSON value.
    if (body)
        outgoing.body = QByteArray::fromStdString(body->dump());
    // outgoing is captured by value and the lambda is mutable, so the token is written into that
    // copy.
    withToken([this, promise, outgoing](std::optional<QString> token) mutable {
        outgoing.token = std::move(token);
        send(outgoing, [promise](const Reply<HttpAnswer> &reply) {
            fulfil(*promise, jsonReplyOf(reply, requestFailed));
        });
    });
    return promise->future();
}

QFuture<Reply<std::optional<Json>>> BackendClient::postForm(
    const QString &path, const FormFile &file, const QString &failureText)
{
    auto promise = startedPromise<Reply<std::optional<Json>>>();
    // No Content-Type of our own: the form sets multipart/form-data with its boundary.
    Outgoing outgoing { "POST", path, std::nullopt, QByteArray(), std::nullopt, file };
    withToken([this, promise, outgoing, failureText](std::optional<QString> token) mutable {
        outgoing.token = std::move(token);
        send(outgoing, [promise, failureText](const Reply<HttpAnswer> &reply) {
            fulfil(*promise, jsonReplyOf(reply, failureText));
        });
    });
    return promise->future();
}

QFuture<Reply<HttpAnswer>> BackendClient::requestBytes(const QByteArray &method, const QString &path,
    const QString &token, const std::optional<QByteArray> &body, const Headers &headers)
{
    auto promise = startedPromise<Reply<HttpAnswer>>();
    const QByteArray contentType = body ? QByteArray("application/octet-stream") : QByteArray();
    // The caller supplies the token directly, so this path never waits on the provider. Only a
    // present body gets a Content-Type.
    send(Outgoing { method, path, token, contentType, body, std::nullopt, headers },
        [promise](const Reply<HttpAnswer> &reply) { fulfil(*promise, reply); });
    return promise->future();
}

void BackendClient::withToken(std::function<void(std::optional<QString>)> use)
{
    // With no provider the request is sent at once, before this call returns, without an
    // Authorization header.
    if (!m_tokenProvider) {
        use(std::nullopt);
        return;
    }
    // The provider may be slow (a token refresh); the request waits for it on this thread. A
    // watcher reports every ending alike: a result, a failure or a cancellation.
    auto *watcher = new QFutureWatcher<std::optional<QString>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, use = std::move(use)] {
        // deleteLater, because the watcher is still emitting this signal.
        watcher->deleteLater();
        const QFuture<std::optional<QString>> future = watcher->future();
        std::optional<QString> token;
        // Whatever the ending, the request still goes out; only the token may be missing.
        if (!future.isCanceled() && future.resultCount() > 0) {
            try {
                token = future.result();
            } catch (...) {
                token.reset(); // a failed provider yields nothing
            }
        }
        use(std::move(token));
    });
    // The handler is connected before the future is set, so the finish signal can't be missed.
    watcher->setFuture(m_tokenProvider());
}

void BackendClient::send(const Outgoing &outgoing, std::function<void(const Reply<HttpAnswer> &)> done)
{
    // The path is appended as plain text, so callers pass it starting with "/".
    const QUrl url(m_baseUrl + outgoing.path);
    // An identifier "." or ".." would climb out of its route (the network layer normalises
    // such segments, even percent-encoded); such a request is never sent.
    if (!url.isValid() || url.adjusted(QUrl::NormalizePathSegments) != url) {
        // Queued, so done never runs before the caller has its future, just as on the network
        // path.
        QMetaObject::invokeMethod(
            this,
            [done = std::move(done)] { done(CallError::transport(QStringLiteral("Invalid request path"))); },
            Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    // An empty type means no Content-Type header at all.
    if (!outgoing.contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, outgoing.contentType);
    // An empty token counts as none, so a bare "Bearer " header is never sent.
    if (outgoing.token && !outgoing.token->isEmpty())
        request.setRawHeader("Authorization", "Bearer " + outgoing.token->toUtf8());
    // Extra headers are applied last, so they can override those set above.
    for (const auto &[name, value] : outgoing.headers)
        request.setRawHeader(name, value);
    // Manual control keeps cookies out in both directions, on top of the removed jar.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // A redirect elsewhere would carry the bearer token to whoever it points at.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

    QNetworkReply *reply = nullptr;
    if (outgoing.form) {
        auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentTypeHeader, outgoing.form->mediaType);
        QString fileName = outgoing.form->fileName;
        // Quotes are removed so the name can't end the quoted filename parameter early.
        fileName.remove(u'"');
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
            QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"")
                .arg(QString::fromLatin1(outgoing.form->field), fileName));
        part.setBody(outgoing.form->data);
        form->append(part);
        reply = m_network.post(request, form);
        // The reply owns the form from here, so the multipart lives as long as the upload and is
        // deleted with it.
        form->setParent(reply);
    } else if (outgoing.method == "GET" && !outgoing.body) {
        reply = m_network.get(request);
    } else if (outgoing.method == "DELETE" && !outgoing.body) {
        reply = m_network.deleteResource(request);
    } else {
        reply = m_network.sendCustomRequest(request, outgoing.method, outgoing.body.value_or(QByteArray()));
    }

    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        // deleteLater keeps the reply alive while this handler still reads from it.
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Errors below 200 are the network's and the proxy's own (refused, reset, cancelled...);
        // the rest mirror an HTTP status and are judged by that status.
        const bool transportFailed = reply->error() != QNetworkReply::NoError && reply->error() < 200;
        // Example: a refused connection (below 200) fails here, while a 404 reply carries an error
        // code of 200 or more plus a status, so it passes on. A reply with no status also fails
        // here.
        if (!status.isValid() || status.toInt() <= 0 || transportFailed) {
            done(CallError::transport(reply->errorString()));
            return;
        }
        // Non-success statuses still arrive as answers; jsonReplyOf or the caller turns them into
        // ApiErrors. The ETag header travels along with the body.
        done(HttpAnswer { status.toInt(),
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(), reply->readAll(),
            reply->rawHeader("ETag") });
    });
}

} // namespace tw::cloud
