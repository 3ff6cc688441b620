#pragma once

#include "ycrdt/Encoder.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>

class QTimer;
class QWebSocket;

namespace ycrdt {
class Doc;
}

namespace tw::docs::collab {

class LocalRoomChannel;
class RoomPresence;

// What the document page gives when it opens a room.
struct RoomOptions {
    QString host; // the collaboration host, "host:port", a scheme prefix allowed
    QString room; // "{workspaceId}__{docId}"
    QList<QPair<QString, QString>> parameters; // query parameters after _pk, e.g. {"token", …}
    QString connectionId; // empty: a random UUID
    bool sameMachineChannel = true; // also meet other windows of this machine without the server
    std::function<qint64()> clock; // milliseconds for liveness and presence; the system clock if empty
};

// Keeps a local shared document in a room of the room server: connects at once, sends local
// changes as they happen, applies what arrives, exchanges presence, batches messages above one
// million bytes, closes a connection silent for more than 30 s and reconnects with back-off for
// as long as it lives. Windows of the same machine also meet over a local channel, server or not.
//
// Lives on the interface thread; the document outlives it.
class RoomProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool synced READ isSynced NOTIFY syncChanged)
    Q_PROPERTY(tw::docs::collab::RoomPresence *presence READ presence CONSTANT)
public:
    RoomProvider(ycrdt::Doc &doc, RoomOptions options, QObject *parent = nullptr);
    // Closes as destroy() does.
    ~RoomProvider() override;

    QString status() const { return m_status; }
    bool isSynced() const { return m_synced; }
    RoomPresence *presence() const { return m_presence; }
    QUrl url() const { return m_url; }
    QString channelName() const { return m_channelName; }
    int failedAttempts() const { return m_failures; }

    // Closes the connection and the channel, stops timers and listeners, and removes the local
    // participant's presence. Idempotent.
    void destroy();

    // Wait before the next connection attempt, while one is pending.
    int retryDelayMs() const;

    // The periodic check (every 3 s): closes a connection silent past the limit (returns true
    // then), renews the local presence and drops stale ones. Public so tests drive it with their
    // own clock.
    bool checkLiveness();

signals:
    void statusChanged(const QString &status); // "connecting", "connected", "disconnected"
    void syncChanged(bool synced); // "sync" and "synced"
    void connectionError(const QString &error);
    void connectionClose(int code, const QString &reason);

private:
    void connectSocket();
    void onOpened();
    void onClosed();
    // Handles one message; returns the reply to send back where it came from (may be empty).
    ycrdt::Bytes receive(const ycrdt::Bytes &message, bool fromServer);
    void broadcast(const ycrdt::Bytes &message);
    void sendToSocket(const ycrdt::Bytes &message);
    void setStatus(const QString &status);
    void setSynced(bool synced);
    void openChannel();
    qint64 now() const;

    ycrdt::Doc &m_doc;
    RoomOptions m_options;
    QUrl m_url;
    QString m_channelName;
    RoomPresence *m_presence = nullptr;
    LocalRoomChannel *m_channel = nullptr;
    QWebSocket *m_socket = nullptr;
    QTimer *m_liveness = nullptr;
    QTimer *m_retry = nullptr;
    QString m_status;
    bool m_shouldConnect = false;
    bool m_connected = false;
    bool m_synced = false;
    bool m_destroyed = false;
    bool m_denied = false; // the server refused this connection
    int m_refusals = 0; // refusals since the last completed sync
    int m_failures = 0;
    qint64 m_lastMessageMs = 0;
    int m_docSubscription = 0;
    int m_awarenessSubscription = 0;
};

} // namespace tw::docs::collab
