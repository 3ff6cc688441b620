#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTcpServer>

#include <deque>

class QTcpSocket;

// A stand-in for the AI providers on loopback, speaking both the Anthropic Messages API
// (/v1/messages, key in x-api-key) and the OpenAI Chat Completions API (/v1/chat/completions,
// bearer key), and OpenAI's speech to text (/v1/audio/transcriptions: a reply step's text
// becomes the transcript). Each request takes the next scripted step: the first one whose marker occurs in
// the request body, else the next unmarked one, else the default answer. Requests with a key
// that is not accepted get 401 in the provider's own error shape. Runs on the thread that
// creates it.
class FakeProvider : public QObject {
    Q_OBJECT
public:
    struct Step {
        enum class Kind { ModelReply, Raw, Drop, Hang };
        Kind kind = Kind::ModelReply;
        int status = 200;
        QByteArray body; // ModelReply: the model's text; Raw: the whole body
        QList<std::pair<QByteArray, QByteArray>> headers;
        int delayMs = 0;
    };
    // The model answers `text`.
    static Step reply(const QByteArray &text, int delayMs = 0);
    // An HTTP answer with this status and body as it stands (e.g. 500, or 200 that is not JSON).
    static Step raw(int status, const QByteArray &body, int delayMs = 0);
    // 429 with Retry-After.
    static Step rateLimited(int retryAfterSeconds);
    // The connection closes without an answer.
    static Step drop();
    // No answer until the client gives up.
    static Step hang();

    struct Seen {
        QByteArray path;
        QByteArray key; // from x-api-key or the bearer header
        QByteArray body;
    };

    explicit FakeProvider(QObject *parent = nullptr);
    ~FakeProvider() override;

    bool listen();
    QString baseUrl() const;

    void acceptKeys(const QList<QByteArray> &keys) { m_keys = keys; }
    // The answer when nothing is scripted: "Result {n}" with n counting calls, after `delayMs`.
    void setDefaultDelay(int delayMs) { m_defaultDelayMs = delayMs; }
    void script(const Step &step) { m_steps.push_back({ QByteArray(), step }); }
    void scriptFor(const QByteArray &marker, const Step &step) { m_steps.push_back({ marker, step }); }

    const QList<Seen> &requests() const { return m_requests; }
    // Hanging requests whose client closed the connection (a cancelled call).
    int abandoned() const { return m_abandoned; }
    int calls() const { return int(m_requests.size()); }
    // The requests whose body contains `marker`.
    QList<Seen> requestsWith(const QByteArray &marker) const;

private:
    void onReadable(QTcpSocket *socket);
    void handle(QTcpSocket *socket, const QByteArray &path, const QByteArray &key, const QByteArray &body);
    Step nextStep(const QByteArray &body);
    void answer(QTcpSocket *socket, int status, const QByteArray &body,
        const QList<std::pair<QByteArray, QByteArray>> &headers);

    QTcpServer m_server;
    QList<QByteArray> m_keys;
    int m_defaultDelayMs = 0;
    std::deque<std::pair<QByteArray, Step>> m_steps;
    QList<Seen> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QSet<QTcpSocket *> m_hanging;
    int m_abandoned = 0;
};
