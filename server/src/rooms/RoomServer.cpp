#include "RoomServer.h"

#include "api/Authenticator.h"
#include "api/WorkspaceAccess.h"
#include "rooms/Room.h"
#include "rooms/RoomAddress.h"
#include "storage/RoomStore.h"

#include "ycrdt/Error.h"
#include "ycrdt/RoomWire.h"
#include "ycrdt/Sync.h"
#include "ycrdt/Update.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <cstdio>
#include <set>

namespace tw::server {

namespace {

// Refusals. One sentence for a workspace that does not exist and for one the caller is not a
// member of, so the answer reveals nothing about other teams' workspaces.
constexpr const char *kNotARoom = "This address is not a document room.";
constexpr const char *kSignIn
    = "Your session has ended or is not valid. Sign in again to open this document.";
constexpr const char *kNoAccess = "You do not have access to this document.";
constexpr const char *kTooManyForUser
    = "This account has too many documents open at once. Close one and try again.";
constexpr const char *kTooManyRooms = "The server has too many documents open. Try again later.";
constexpr const char *kBusy = "The server is busy. Try again in a moment.";

qint64 monotonicMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

ycrdt::Bytes toBytes(const QByteArray &data)
{
    return ycrdt::Bytes(data.begin(), data.end());
}

QByteArray toQByteArray(const ycrdt::Bytes &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

} // namespace

// One client's socket in one room.
struct RoomConnection : RoomMember {
    explicit RoomConnection(QWebSocket *webSocket, std::size_t maxMessageBytes)
        : socket(webSocket)
        , batches(maxMessageBytes)
    {
    }
    QWebSocket *socket;
    Room *room = nullptr;
    ycrdt::room::BatchAssembler batches;
    qint64 lastHeardMs = 0;
    std::size_t batchBytes = 0; // as last counted in RoomServer::m_batchBytes
    bool closing = false;
};

// What waits for the end of the loop's turn: updates to append, then messages to send.
struct RoomServer::Pending {
    struct Outgoing {
        QPointer<QWebSocket> socket;
        QByteArray message;
    };
    struct Relay {
        QPointer<QWebSocket> sender;
        ycrdt::Bytes update;
    };
    std::vector<RoomStore::Append> appends;
    std::vector<Outgoing> sends;
    std::map<std::string, std::vector<Relay>> relays; // by room, in arrival order
    std::set<Room *> touched;

    bool empty() const { return appends.empty() && sends.empty(); }
};

RoomServer::RoomServer(RoomStore &store, const Authenticator &auth, const WorkspaceAccess &access,
    RoomLimits limits, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_auth(auth)
    , m_access(access)
    , m_limits(limits)
    , m_pending(std::make_unique<Pending>())
{
    m_flushTimer = new QTimer(this);
    m_flushTimer->setSingleShot(true);
    m_flushTimer->setTimerType(Qt::PreciseTimer);
    connect(m_flushTimer, &QTimer::timeout, this, &RoomServer::flush);
}

RoomServer::~RoomServer()
{
    if (m_listener)
        m_listener->close();
    flush();
    for (auto &[pointer, connection] : m_connections) {
        connection->socket->disconnect(this);
        connection->socket->abort();
        connection->socket->deleteLater();
    }
    m_connections.clear();
}

quint16 RoomServer::listen(const QHostAddress &address, quint16 port, QString *error)
{
    m_server = new QWebSocketServer(QStringLiteral("tarnwick-rooms"), QWebSocketServer::NonSecureMode, this);
    m_server->setHandshakeTimeout(m_limits.handshakeTimeout);
    // The TCP side is ours so that every connection gets TCP_NODELAY before its handshake: relays are
    // small frames that must leave at once, and with Nagle's algorithm a frame would wait for the
    // client's delayed acknowledgement of the previous one (up to 40 ms on Linux).
    m_listener = new QTcpServer(this);
    if (!m_listener->listen(address, port)) {
        *error = m_listener->errorString();
        return 0;
    }
    connect(m_listener, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *tcp = m_listener->nextPendingConnection())
            startHandshake(tcp);
    });
    connect(m_server, &QWebSocketServer::newConnection, this, &RoomServer::onNewConnection);
    m_silenceCheck = new QTimer(this);
    m_silenceCheck->setInterval(std::max<qint64>(1000, m_limits.silenceTimeout.count() / 6));
    connect(m_silenceCheck, &QTimer::timeout, this, &RoomServer::closeSilent);
    m_silenceCheck->start();
    return m_listener->serverPort();
}

namespace {
QString peerKey(const QHostAddress &address, quint16 port)
{
    return address.toString() + QLatin1Char('/') + QString::number(port);
}
} // namespace

void RoomServer::startHandshake(QTcpSocket *tcp)
{
    tcp->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // A connection that has not finished its handshake in time is cut off, so idle half-open
    // sockets cannot pile up to the connection cap.
    const QString key = peerKey(tcp->peerAddress(), tcp->peerPort());
    m_handshaking.insert(key, tcp);
    connect(tcp, &QTcpSocket::disconnected, this, [this, key, tcp] {
        if (m_handshaking.value(key) == tcp)
            m_handshaking.remove(key);
    });
    QTimer::singleShot(m_limits.handshakeTimeout, tcp, [this, key, tcp] {
        if (m_handshaking.value(key) != tcp)
            return;
        m_handshaking.remove(key);
        tcp->abort();
    });
    m_server->handleConnection(tcp);
}

void RoomServer::onNewConnection()
{
    while (QWebSocket *socket = m_server->nextPendingConnection()) {
        m_handshaking.remove(peerKey(socket->peerAddress(), socket->peerPort()));
        admit(socket);
    }
}

void RoomServer::deny(QWebSocket *socket, const char *reason)
{
    socket->sendBinaryMessage(toQByteArray(ycrdt::room::encodePermissionDenied(reason)));
    socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QString::fromUtf8(reason));
    connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    // A client that never answers the close is cut off all the same.
    QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
}

void RoomServer::admit(QWebSocket *socket)
{
    if (int(m_connections.size()) >= m_limits.maxConnections)
        return deny(socket, kBusy);
    const auto address = RoomAddress::fromUrl(socket->requestUrl());
    if (!address)
        return deny(socket, kNotARoom);
    const auto caller = m_auth.authenticateToken(address->token);
    if (!caller)
        return deny(socket, kSignIn);
    const auto membership = m_access.membership(address->workspaceId, *caller);
    if (!membership)
        return deny(socket, kNoAccess);
    const auto counted = m_connectionsPerUser.find(caller->userId);
    if (counted != m_connectionsPerUser.end() && counted->second >= m_limits.connectionsPerUser)
        return deny(socket, kTooManyForUser);
    if (!m_rooms.count(address->room) && int(m_rooms.size()) >= m_limits.maxRooms)
        return deny(socket, kTooManyRooms);
    Room *room = openRoom(*address);
    if (!room)
        return deny(socket, kBusy);
    ++m_connectionsPerUser[caller->userId];

    auto owned = std::make_unique<RoomConnection>(socket, m_limits.maxMessageBytes);
    RoomConnection *connection = owned.get();
    m_connections.emplace(connection, std::move(owned));
    connection->userId = caller->userId;
    connection->readOnly = membership->role == "viewer";
    connection->room = room;
    connection->lastHeardMs = monotonicMs();
    socket->setParent(this);
    // One frame is at most a chunk of a batch in practice; the cap bounds what Qt buffers.
    socket->setMaxAllowedIncomingFrameSize(m_limits.maxMessageBytes);
    socket->setMaxAllowedIncomingMessageSize(m_limits.maxMessageBytes);
    connect(socket, &QWebSocket::binaryMessageReceived, this,
        [this, connection](const QByteArray &frame) { onBinary(connection, frame); });
    connect(socket, &QWebSocket::textMessageReceived, this,
        [this, connection](const QString &frame) { onText(connection, frame); });
    connect(socket, &QWebSocket::disconnected, this, [this, connection] { onDisconnected(connection); });

    Room::Effects effects;
    room->join(*connection, effects);
    queueSends(effects);
    scheduleFlush();
}

Room *RoomServer::openRoom(const RoomAddress &address)
{
    const auto found = m_rooms.find(address.room);
    if (found != m_rooms.end())
        return found->second.get();
    std::unique_ptr<Room> room;
    try {
        room = std::make_unique<Room>(address.room, m_store.roomLog(address.room));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "[rooms] cannot load room %s: %s\n", address.room.c_str(), e.what());
        return nullptr;
    }
    Room *loaded = room.get();
    m_rooms.emplace(address.room, std::move(room));
    if (loaded->logEntries > m_limits.compactAfterEntries)
        compact(*loaded);
    return loaded;
}

void RoomServer::onBinary(RoomConnection *connection, const QByteArray &frame)
{
    if (connection->closing)
        return;
    connection->lastHeardMs = monotonicMs();
    auto result = connection->batches.onBinary(toBytes(frame));
    if (!accountBatch(connection))
        return drop(connection, "too much unfinished batch data on the server");
    if (!result.error.empty())
        return drop(connection, result.error.c_str());
    if (result.message)
        handle(connection, *result.message);
}

bool RoomServer::accountBatch(RoomConnection *connection)
{
    const std::size_t now = std::size_t(connection->batches.buffered());
    m_batchBytes = m_batchBytes - connection->batchBytes + now;
    connection->batchBytes = now;
    return m_batchBytes <= m_limits.maxBufferedBytes;
}

void RoomServer::onText(RoomConnection *connection, const QString &frame)
{
    if (connection->closing)
        return;
    connection->lastHeardMs = monotonicMs();
    auto result = connection->batches.onText(frame.toStdString());
    accountBatch(connection);
    if (!result.error.empty())
        return drop(connection, result.error.c_str());
    if (result.message)
        handle(connection, *result.message);
}

void RoomServer::handle(RoomConnection *connection, const std::vector<uint8_t> &message)
{
    Room &room = *connection->room;
    Room::Effects effects;
    try {
        room.receive(*connection, message, effects);
    } catch (const ycrdt::DecodeError &e) {
        return drop(connection, e.what());
    }
    for (ycrdt::Bytes &update : effects.appends) {
        m_pending->appends.push_back(
            { room.name(), ++room.lastSeq, std::string(update.begin(), update.end()) });
        ++room.logEntries;
        m_pending->relays[room.name()].push_back({ connection->socket, std::move(update) });
    }
    if (!effects.appends.empty())
        m_pending->touched.insert(&room);
    queueSends(effects);
    scheduleFlush();
}

void RoomServer::drop(RoomConnection *connection, const char *why)
{
    connection->closing = true;
    // close() may report the disconnection at once, and onDisconnected frees `connection`: only
    // the socket (still alive until its deleteLater runs) is used from here on.
    QWebSocket *socket = connection->socket;
    QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
    socket->close(QWebSocketProtocol::CloseCodeProtocolError, QString::fromUtf8(why));
}

void RoomServer::onDisconnected(RoomConnection *connection)
{
    const auto found = m_connections.find(connection);
    if (found == m_connections.end())
        return;
    std::unique_ptr<RoomConnection> owned = std::move(found->second);
    m_connections.erase(found);
    if (--m_connectionsPerUser[connection->userId] <= 0)
        m_connectionsPerUser.erase(connection->userId);
    m_batchBytes -= connection->batchBytes;
    Room *room = connection->room;
    Room::Effects effects;
    room->leave(*connection, effects);
    queueSends(effects);
    scheduleFlush();
    connection->socket->disconnect(this);
    connection->socket->deleteLater();
    unloadIfEmpty(room);
}

void RoomServer::unloadIfEmpty(Room *room)
{
    if (!room->members().empty())
        return;
    // Its last updates go to the log before the copy in memory does.
    flush();
    if (room->logEntries > 1)
        compact(*room);
    m_rooms.erase(room->name());
}

void RoomServer::compact(Room &room)
{
    const ycrdt::Bytes merged = room.snapshot();
    try {
        m_store.compactRoom(room.name(), room.lastSeq, std::string(merged.begin(), merged.end()));
        room.logEntries = 1;
    } catch (const std::exception &e) {
        // The log is whole without compaction; it is merged the next time.
        std::fprintf(stderr, "[rooms] cannot compact room %s: %s\n", room.name().c_str(), e.what());
    }
}

void RoomServer::queueSends(const Room::Effects &effects)
{
    // A message relayed to the whole room becomes one QByteArray that every send shares.
    const ycrdt::Bytes *lastSource = nullptr;
    QByteArray lastMessage;
    for (const Room::Send &send : effects.sends) {
        if (send.message.get() != lastSource) {
            lastSource = send.message.get();
            lastMessage = toQByteArray(*send.message);
        }
        m_pending->sends.push_back({ static_cast<RoomConnection *>(send.to)->socket, lastMessage });
    }
}

void RoomServer::scheduleFlush()
{
    if (m_flushScheduled)
        return;
    m_flushScheduled = true;
    // At the end of this turn when the last relay is far enough back, else once the gap has passed.
    const qint64 wait = m_lastFlushMs < 0 ? 0 : m_lastFlushMs + m_limits.minRelayGap.count() - monotonicMs();
    if (wait <= 0)
        QMetaObject::invokeMethod(this, &RoomServer::flush, Qt::QueuedConnection);
    else
        m_flushTimer->start(int(wait));
}

void RoomServer::flush()
{
    m_flushScheduled = false;
    m_flushTimer->stop();
    if (m_pending->empty())
        return;
    m_lastFlushMs = monotonicMs();
    Pending batch = std::move(*m_pending);
    *m_pending = Pending();
    try {
        m_store.appendRoomUpdates(batch.appends);
    } catch (const std::exception &e) {
        // Nothing unlogged may leave. The rooms concerned are closed; their clients reconnect and
        // send again what the reloaded room lacks.
        std::fprintf(stderr, "[rooms] cannot append to the room log: %s\n", e.what());
        std::vector<QPointer<QWebSocket>> affected;
        for (auto &[pointer, connection] : m_connections) {
            if (batch.touched.count(connection->room))
                affected.emplace_back(connection->socket);
        }
        for (const QPointer<QWebSocket> &socket : affected) {
            if (socket)
                socket->abort();
        }
        return;
    }
    const auto send = [](QWebSocket *socket, const QByteArray &message) {
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            socket->sendBinaryMessage(message);
    };
    for (const Pending::Outgoing &out : batch.sends)
        send(out.socket, out.message);
    for (auto &[name, relays] : batch.relays) {
        const auto found = m_rooms.find(name);
        if (found == m_rooms.end())
            continue;
        const std::vector<RoomMember *> &members = found->second->members();
        if (relays.size() == 1) {
            const QByteArray message
                = toQByteArray(ycrdt::MessageHandler::frameUpdate(relays.front().update));
            for (RoomMember *member : members) {
                QWebSocket *socket = static_cast<RoomConnection *>(member)->socket;
                if (socket != relays.front().sender)
                    send(socket, message);
            }
            continue;
        }
        // Several updates in one turn go out as one: under load the frames per member stay one per
        // turn instead of one per update. Senders get it too; their own part changes nothing there.
        std::vector<ycrdt::Bytes> updates;
        updates.reserve(relays.size());
        for (Pending::Relay &relay : relays)
            updates.push_back(std::move(relay.update));
        const QByteArray message
            = toQByteArray(ycrdt::MessageHandler::frameUpdate(ycrdt::mergeUpdates(updates)));
        for (RoomMember *member : members)
            send(static_cast<RoomConnection *>(member)->socket, message);
    }
    for (Room *room : batch.touched) {
        const auto found = m_rooms.find(room->name());
        if (found != m_rooms.end() && found->second.get() == room
            && room->logEntries >= m_limits.compactAfterEntries)
            compact(*room);
    }
}

void RoomServer::closeSilent()
{
    const qint64 now = monotonicMs();
    std::vector<RoomConnection *> silent;
    for (auto &[pointer, connection] : m_connections) {
        if (!connection->closing && now - connection->lastHeardMs > m_limits.silenceTimeout.count())
            silent.push_back(pointer);
    }
    // Closing may report the disconnection at once, which changes m_connections.
    for (RoomConnection *connection : silent) {
        if (m_connections.count(connection))
            drop(connection, "silent for too long");
    }
}

} // namespace tw::server
