/*
 * Serves scripted HTTP answers on loopback. Bytes from each socket are collected until a complete
 * request (headers plus Content-Length body) has arrived, and the request is logged. The server
 * then checks its path and key, takes the next step from the script queue and, after that step's
 * delay, writes an answer in the shape that provider uses, closes the connection, or holds it
 * open. The constructor ties per-socket state in m_buffers and m_hanging to each connection's
 * lifetime; the destructor tears down sockets that are still open before that state goes away.
 */
#include "FakeProvider.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

// The kind stays ModelReply and the status 200. `handle` wraps the text in the JSON shape of
// whichever route was called.
FakeProvider::Step FakeProvider::reply(const QByteArray &text, int delayMs)
{
    Step step;
    step.body = text;
    step.delayMs = delayMs;
    return step;
}

// A Raw step's body is sent exactly as given, with no wrapping.
FakeProvider::Step FakeProvider::raw(int status, const QByteArray &body, int delayMs)
{
    Step step;
    step.kind = Step::Kind::Raw;
    step.status = status;
    step.body = body;
    step.delayMs = delayMs;
    return step;
}

// Builds on `raw` with no delay and adds one extra header, which `answer` writes after its fixed
// ones.
FakeProvider::Step FakeProvider::rateLimited(int retryAfterSeconds)
{
    Step step = raw(429, R"({"error":{"type":"rate_limit_error","message":"Slow down."}})");
    step.headers.append({ "Retry-After", QByteArray::number(retryAfterSeconds) });
    return step;
}

// The delay is 0, so the socket is aborted on the first timer tick after the request has been
// read.
FakeProvider::Step FakeProvider::drop()
{
    Step step;
    step.kind = Step::Kind::Drop;
    return step;
}

// `handle` never starts a timer for this kind, so the request stays open until the client
// disconnects or the provider is destroyed.
FakeProvider::Step FakeProvider::hang()
{
    Step step;
    step.kind = Step::Kind::Hang;
    return step;
}

FakeProvider::FakeProvider(QObject *parent)
    : QObject(parent)
{
    // One newConnection signal may stand for several queued connections, so the loop takes them
    // all. The `disconnected` handler removes the socket's buffer. It counts an abandonment only
    // if the socket was hanging, because QSet::remove returns true only then. deleteLater is used
    // because the socket is still inside its own signal.
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_buffers.remove(socket);
                if (m_hanging.remove(socket))
                    ++m_abandoned;
                socket->deleteLater();
            });
        }
    });
}

// Connections still open (a hanging call) are closed here, while the bookkeeping their
// `disconnected` handler touches is still alive; left to the server's own destructor they would
// fire that handler after the members declared below it are gone.
FakeProvider::~FakeProvider()
{
    // Sockets from nextPendingConnection are children of the server, which is how they are found
    // here.
    for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>()) {
        socket->disconnect(this);
        delete socket;
    }
}

bool FakeProvider::listen()
{
    // Port 0 lets the operating system pick a free port. `baseUrl` reads the chosen port, so call
    // it only after `listen` has returned true.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString FakeProvider::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

// Matches plain substrings and keeps the order in which the requests arrived.
QList<FakeProvider::Seen> FakeProvider::requestsWith(const QByteArray &marker) const
{
    QList<Seen> found;
    for (const Seen &seen : m_requests)
        if (seen.body.contains(marker))
            found.append(seen);
    return found;
}

void FakeProvider::onReadable(QTcpSocket *socket)
{
    // Data can arrive in pieces, so it is added to the socket's buffer until the blank line that
    // ends the headers is present.
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    // Splitting on '\n' leaves a '\r' at the end of each line, and the trim removes it. A request
    // with no Content-Length header counts as having an empty body.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    qsizetype length = 0;
    QByteArray key;
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length")
            length = value.toLongLong();
        else if (name == "x-api-key")
            key = value;
        else if (name == "authorization" && value.startsWith("Bearer "))
            key = value.mid(7);
    }
    // Waits for the whole body. For example, a blank line found at offset 100 with a
    // Content-Length of 20 needs 124 bytes, and the body is bytes 104 to 123.
    if (buffer.size() < headerEnd + 4 + length)
        return;
    const QByteArray body = buffer.mid(headerEnd + 4, length);
    // The buffer is cleared before `handle`, so the next data on this socket starts a new request.
    buffer.clear();
    // The second word of the request line is the target, including any query string, and `handle`
    // checks it against the three routes.
    handle(socket, requestLine.value(1), key, body);
}

// Two passes over the queue. The first takes the earliest marked step whose marker occurs in the
// body. Only if none matches does the second take the earliest unmarked step. Either one is
// removed once taken.
FakeProvider::Step FakeProvider::nextStep(const QByteArray &body)
{
    for (auto it = m_steps.begin(); it != m_steps.end(); ++it) {
        if (!it->first.isEmpty() && body.contains(it->first)) {
            Step step = it->second;
            m_steps.erase(it);
            return step;
        }
    }
    for (auto it = m_steps.begin(); it != m_steps.end(); ++it) {
        if (it->first.isEmpty()) {
            Step step = it->second;
            m_steps.erase(it);
            return step;
        }
    }
    // `handle` has already logged this request, so the first unscripted call gets "Result 1", the
    // next one "Result 2", and so on.
    return reply("Result " + QByteArray::number(m_requests.size()), m_defaultDelayMs);
}

void FakeProvider::handle(
    QTcpSocket *socket, const QByteArray &path, const QByteArray &key, const QByteArray &body)
{
    // Logged before any check, so requests refused with 404 or 401 also count in `calls()` and
    // appear in `requests()`.
    m_requests.append({ path, key, body });
    const bool anthropic = path == "/v1/messages";
    const bool transcription = path == "/v1/audio/transcriptions";
    if (!anthropic && !transcription && path != "/v1/chat/completions") {
        answer(socket, 404, R"({"error":{"message":"no such route"}})", {});
        return;
    }
    // Until acceptKeys is called the key list is empty, so every request on a known route gets
    // 401.
    if (!m_keys.contains(key)) {
        answer(socket, 401,
            anthropic
                ? R"({"type":"error","error":{"type":"authentication_error","message":"invalid x-api-key"}})"
                : R"({"error":{"message":"Incorrect API key provided.","type":"invalid_request_error"}})",
            {});
        return;
    }
    const Step step = nextStep(body);
    // The socket is only marked as hanging. No answer is ever sent, and the `disconnected` handler
    // counts it if the client gives up.
    if (step.kind == Step::Kind::Hang) {
        m_hanging.insert(socket);
        return;
    }
    QByteArray responseBody = step.body;
    // Only a model reply is wrapped: as {"text": ...} for transcription, as a Messages API message
    // for Anthropic, and as a chat completion otherwise.
    if (step.kind == Step::Kind::ModelReply) {
        const QString text = QString::fromUtf8(step.body);
        const QJsonObject answerJson = transcription ? QJsonObject { { "text", text } }
            : anthropic
            ? QJsonObject { { "id", "msg_fake" }, { "type", "message" }, { "role", "assistant" },
                  { "content", QJsonArray { QJsonObject { { "type", "text" }, { "text", text } } } },
                  { "stop_reason", "end_turn" } }
            : QJsonObject { { "id", "chatcmpl-fake" }, { "object", "chat.completion" },
                  { "choices",
                      QJsonArray { QJsonObject { { "index", 0 },
                          { "message", QJsonObject { { "role", "assistant" }, { "content", text } } },
                          { "finish_reason", "stop" } } } } };
        responseBody = QJsonDocument(answerJson).toJson(QJsonDocument::Compact);
    }
    // The client may disconnect during the delay, in which case the socket is deleted later, so
    // the QPointer turns null and the lambda stops. The timer's context is `this`, so it cannot
    // fire after the provider is gone.
    QPointer<QTcpSocket> target(socket);
    QTimer::singleShot(step.delayMs, this, [this, target, step, responseBody] {
        if (!target)
            return;
        if (step.kind == Step::Kind::Drop) {
            target->abort();
            return;
        }
        answer(target, step.status, responseBody, step.headers);
    });
}

// Content-Length is always the exact body size. "Connection: close" and disconnectFromHost end the
// exchange after one answer, and disconnectFromHost lets the pending write finish before closing.
void FakeProvider::answer(QTcpSocket *socket, int status, const QByteArray &body,
    const QList<std::pair<QByteArray, QByteArray>> &headers)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " Fake\r\nContent-Type: application/json\r\n"
        + "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n";
    for (const auto &[name, value] : headers)
        head += name + ": " + value + "\r\n";
    socket->write(head + "\r\n" + body);
    socket->disconnectFromHost();
}
