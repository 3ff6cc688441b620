#pragma once

#include "rooms/Room.h"
#include "rooms/RoomLimits.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

class QWebSocket;
class QWebSocketServer;
class QTcpServer;
class QTcpSocket;
class QTimer;

namespace tw::server {

class Authenticator;
class RoomStore;
class WorkspaceAccess;
struct RoomAddress;
struct RoomConnection;

// The collaboration listener: WebSocket rooms at /party/{workspaceId}__{docId}. A client proves
// who it is with its access token (query parameter `token`) and must be a member of the room's
// workspace; anyone else gets a permission-denied message and the socket closes, with a reason
// that never tells whether the workspace exists.
//
// Runs on the server's event-loop thread beside the API (rooms, storage and the identity checks
// share it, so nothing here locks). Updates received in one turn of the loop are appended to the
// room's log in one transaction, and only then relayed or answered from the room's copy.
class RoomServer : public QObject {
    Q_OBJECT
public:
    RoomServer(RoomStore &store, const Authenticator &auth, const WorkspaceAccess &access, RoomLimits limits,
        QObject *parent = nullptr);
    ~RoomServer() override;

    // The bound port (the chosen one for port 0), or 0 with `error` set.
    quint16 listen(const QHostAddress &address, quint16 port, QString *error);

    int roomsInMemory() const { return int(m_rooms.size()); }

private:
    void startHandshake(QTcpSocket *tcp);
    void onNewConnection();
    void admit(QWebSocket *socket);
    void deny(QWebSocket *socket, const char *reason);
    void onBinary(RoomConnection *connection, const QByteArray &frame);
    void onText(RoomConnection *connection, const QString &frame);
    void handle(RoomConnection *connection, const std::vector<uint8_t> &message);
    void drop(RoomConnection *connection, const char *why);
    void onDisconnected(RoomConnection *connection);
    // Keeps m_batchBytes in step with a connection's unfinished batch; false when over the cap.
    bool accountBatch(RoomConnection *connection);
    // The room, loaded from its log when not in memory; null when the log cannot be read.
    Room *openRoom(const RoomAddress &address);
    void unloadIfEmpty(Room *room);
    void compact(Room &room);
    void queueSends(const Room::Effects &effects);
    void scheduleFlush();
    void flush();
    void closeSilent();

    struct Pending;

    RoomStore &m_store;
    const Authenticator &m_auth;
    const WorkspaceAccess &m_access;
    RoomLimits m_limits;
    QTcpServer *m_listener = nullptr;
    QHash<QString, QPointer<QTcpSocket>> m_handshaking; // by peer address and port
    QWebSocketServer *m_server = nullptr;
    QTimer *m_silenceCheck = nullptr;
    std::map<std::string, std::unique_ptr<Room>> m_rooms;
    std::unordered_map<RoomConnection *, std::unique_ptr<RoomConnection>> m_connections;
    std::map<std::string, int> m_connectionsPerUser;
    std::unique_ptr<Pending> m_pending;
    bool m_flushScheduled = false;
    QTimer *m_flushTimer = nullptr; // holds a flush back until the relay gap has passed
    qint64 m_lastFlushMs = -1;
    std::size_t m_batchBytes = 0; // unfinished batches, all connections together
};

} // namespace tw::server
