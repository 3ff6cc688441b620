#pragma once

#include "ycrdt/Awareness.h"
#include "ycrdt/Doc.h"

#include <QObject>
#include <QWebSocket>
#include <optional>
#include <string>

// A bare room participant for the room server's tests: a WebSocket, a document replica with a
// text named "t" and a presence, speaking the sync and awareness protocols by hand so tests can
// also send what no well-behaved client would.
class RoomPeer : public QObject {
    Q_OBJECT
public:
    explicit RoomPeer(QObject *parent = nullptr);
    ~RoomPeer() override;

    // ws://127.0.0.1:<port>/party/<room>?_pk=<random>&token=<token> (no token parameter when empty).
    static QUrl roomUrl(const QString &roomsUrl, const QString &room, const QByteArray &token);

    void open(const QUrl &url);
    void close() { m_socket.close(); }
    // Waits (with a generous limit that only stops a broken test) for the condition.
    bool waitFor(const std::function<bool()> &condition);
    bool waitSynced()
    {
        return waitFor([this] { return synced; });
    }
    bool waitClosed()
    {
        return waitFor([this] { return closed; });
    }

    // Local edits go out as sync updates, in batch frames when large.
    void insert(const std::string &text);
    std::string text() const;
    void setPresence(const std::string &name);
    // Sends frames as they are.
    void sendBinary(const QByteArray &frame) { m_socket.sendBinaryMessage(frame); }
    void sendText(const QString &frame) { m_socket.sendTextMessage(frame); }

    ycrdt::Doc doc;
    ycrdt::Awareness awareness;
    bool opened = false;
    bool synced = false;
    bool closed = false;
    std::optional<std::string> deniedReason;
    int messagesReceived = 0;
    ycrdt::Bytes lastMessage;

private:
    void send(const ycrdt::Bytes &message);
    void onMessage(const QByteArray &message);

    QWebSocket m_socket;
};
