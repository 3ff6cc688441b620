#pragma once

#include "cloud/AgentsApi.h"
#include "cloud/ConnectorsApi.h"
#include "cloud/HttpAnswer.h"
#include "cloud/InputsApi.h"
#include "cloud/KeysApi.h"
#include "cloud/Reply.h"
#include "cloud/SyncApi.h"
#include "cloud/TasksApi.h"
#include "cloud/TranscriptionApi.h"
#include "cloud/WireFormat.h"
#include "cloud/WorkspacesApi.h"

#include <QFuture>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QNetworkReply;

namespace tw::cloud {

// The single gateway to the backend service. Every call is asynchronous on the thread that owns
// the client (the UI thread); any number may be in flight; results arrive on that thread as
// finished futures. The client keeps no cache, never retries and sets no time-out: polling,
// caching and retrying belong to the callers. Its only state is the token provider.
class BackendClient : public QObject {
    Q_OBJECT
public:
    // Yields the current session token, or nothing when no one is signed in. Asked once per
    // request, so a token the identity service refreshed is picked up by the next request. A
    // provider whose future fails or is cancelled counts as yielding nothing.
    using TokenProvider = std::function<QFuture<std::optional<QString>>()>;

    // A file sent as the only field of a multipart form.
    struct FormFile {
        QByteArray field;
        QString fileName;
        QString mediaType;
        QByteArray data;
    };

    // `baseUrl` is scheme and host (and port), without a trailing slash.
    explicit BackendClient(const QString &baseUrl, QObject *parent = nullptr);
    // A client for the backend named in the build settings.
    explicit BackendClient(QObject *parent = nullptr);

    const QString &baseUrl() const { return m_baseUrl; }

    // Installs (or, with an empty function, removes) the token provider.
    void setTokenProvider(TokenProvider provider);

    // The generic request: `method` to baseUrl + `path`, JSON in and out. Succeeds with the parsed
    // answer, or with no value on 204; fails with an `ApiError` carrying the backend's `error`
    // text (or "Request failed", or the status text when the failure body is not JSON) and the
    // status.
    QFuture<Reply<std::optional<Json>>> requestJson(
        const QByteArray &method, const QString &path, const std::optional<Json> &body = std::nullopt);

    // A multipart form POST of one file, with the provider's token. Interpreted like
    // `requestJson`, with `failureText` in place of "Request failed".
    QFuture<Reply<std::optional<Json>>> postForm(
        const QString &path, const FormFile &file, const QString &failureText);

    // A raw-bytes request with a token handed in by the caller (sync blobs). Fails only when the
    // server was not reached; every HTTP status comes back for the caller to judge.
    // `headers` are sent as given (preconditions such as If-Match).
    using Headers = QList<std::pair<QByteArray, QByteArray>>;
    QFuture<Reply<HttpAnswer>> requestBytes(const QByteArray &method, const QString &path,
        const QString &token, const std::optional<QByteArray> &body = std::nullopt,
        const Headers &headers = {});

    // Asks the token provider once and calls `use` with its answer on this thread (nothing when
    // none is installed or it fails): for a client of the same backend on another thread, which
    // is handed the token instead of a provider.
    void withSessionToken(std::function<void(std::optional<QString>)> use) { withToken(std::move(use)); }

    // An identifier made safe to stand as one path segment: characters that would end the
    // segment or start a query ("/", "?", "#", "%", spaces...) are percent-encoded; ordinary
    // ids are unchanged. Requests whose path holds a "." or ".." segment fail without being sent.
    static QString pathSegment(const QString &id);

    AgentsApi agents() { return AgentsApi(*this); }
    KeysApi keys() { return KeysApi(*this); }
    TasksApi tasks() { return TasksApi(*this); }
    WorkspacesApi workspaces() { return WorkspacesApi(*this); }
    ConnectorsApi connectors() { return ConnectorsApi(*this); }
    InputsApi inputs() { return InputsApi(*this); }
    TranscriptionApi transcription() { return TranscriptionApi(*this); }
    SyncApi sync() { return SyncApi(*this); }

private:
    struct Outgoing {
        QByteArray method;
        QString path;
        std::optional<QString> token;
        QByteArray contentType;
        std::optional<QByteArray> body;
        std::optional<FormFile> form;
        Headers headers = {};
    };

    // Asks the token provider (when one is installed) and then calls `use` with its answer.
    void withToken(std::function<void(std::optional<QString>)> use);
    // Sends the request; `done` receives the answer, or the transport's error message.
    void send(const Outgoing &outgoing, std::function<void(const Reply<HttpAnswer> &)> done);

    QString m_baseUrl;
    QNetworkAccessManager m_network;
    TokenProvider m_tokenProvider;
};

} // namespace tw::cloud
