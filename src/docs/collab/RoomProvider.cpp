/*
 * Keeps a ycrdt document and its awareness in step with a room server over a WebSocket and,
 * optionally, with other windows over a LocalRoomChannel. Local document updates and local
 * awareness changes go out through broadcast() on both paths. Whatever arrives on either path goes
 * through receive(), which passes this provider as origin, so the update listener does not echo it
 * back. Its reply returns by the path the message came from. The retry timer re-runs
 * connectSocket() after each close, the liveness timer closes silent sockets and drops outdated
 * presence, and destroy() ends all of it once.
 */
#include "RoomProvider.h"

#include "docs/collab/LocalRoomChannel.h"
#include "docs/collab/RoomPresence.h"
#include "docs/collab/RoomRules.h"

#include "ycrdt/Awareness.h"
#include "ycrdt/Decoder.h"
#include "ycrdt/Doc.h"
#include "ycrdt/Error.h"
#include "ycrdt/RoomWire.h"
#include "ycrdt/Sync.h"

#include <QAbstractSocket>
#include <QDateTime>
#include <QTimer>
#include <QUuid>
#include <QWebSocket>

#include <atomic>
#include <cstdio>

namespace tw::docs::collab {

using ycrdt::Bytes;
using ycrdt::MessageHandler;

namespace {

QByteArray toQByteArray(const Bytes &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

Bytes toBytes(const QByteArray &data)
{
    return Bytes(data.begin(), data.end());
}

// The first large message of the process is worth one warning: it is slow on every link.
void warnLargeMessageOnce(size_t bytes)
{
    // The atomic exchange lets only the first caller in the process print, even when callers are
    // on different threads.
    static std::atomic_bool warned { false };
    if (warned.exchange(true))
        return;
    // Megabytes here are 1e6 bytes: a message of 2,500,000 bytes prints 2.5MB.
    qWarning("[y-partykit] The Y.js update size exceeds 1MB, which is the maximum size for an individual "
             "update. The update will be split into chunks. Message size: %.1fMB",
        double(bytes) / 1e6);
}

} // namespace

RoomProvider::RoomProvider(ycrdt::Doc &doc, RoomOptions options, QObject *parent)
    : QObject(parent)
    , m_doc(doc)
    , m_options(std::move(options))
{
    if (m_options.connectionId.isEmpty())
        m_options.connectionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The presence takes the document's client id, so a participant's awareness entry and its
    // document edits share one id.
    m_presence = new RoomPresence(doc.clientId(), m_options.clock, this);
    m_liveness = new QTimer(this);
    m_liveness->setInterval(kLivenessCheckMs);
    connect(m_liveness, &QTimer::timeout, this, &RoomProvider::checkLiveness);
    m_retry = new QTimer(this);
    // The retry timer is single-shot: each close arms it once, and its timeout tries one new
    // connection.
    m_retry->setSingleShot(true);
    connect(m_retry, &QTimer::timeout, this, &RoomProvider::connectSocket);

    // Updates applied by receive() carry this provider as origin and are skipped here, so nothing
    // received is sent out again.
    m_docSubscription = m_doc.onUpdate([this](const Bytes &update, const void *origin, ycrdt::Transaction &) {
        if (origin != this)
            broadcast(MessageHandler::frameUpdate(update));
    });
    m_awarenessSubscription
        = m_presence->awareness().onUpdate([this](const ycrdt::Awareness::Changes &changes, bool local) {
              // Remote changes already came over a link and are not rebroadcast. Removed clients
              // are encoded too, so a cleared local state reaches the others as a departure.
              if (!local)
                  return;
              std::vector<uint64_t> clients = changes.added;
              clients.insert(clients.end(), changes.updated.begin(), changes.updated.end());
              clients.insert(clients.end(), changes.removed.begin(), changes.removed.end());
              broadcast(MessageHandler::frameAwareness(m_presence->awareness().encodeUpdate(clients)));
          });

    const QString host = bareHost(m_options.host);
    // Returning here leaves m_shouldConnect false and no timer or channel running, so the provider
    // stays idle with status empty.
    if (host.isEmpty() || m_options.room.isEmpty()) {
        qWarning("Failed to open connecton to PartyKit: no collaboration host or room");
        return;
    }
    m_url = roomUrl(host, m_options.room, m_options.connectionId, m_options.parameters);
    m_channelName = collab::channelName(host, m_options.room);
    if (!m_url.isValid()) {
        qWarning("Failed to open connecton to PartyKit: %s", qPrintable(m_url.errorString()));
        return;
    }
    // This must be set before connectSocket(), which does nothing without it.
    m_shouldConnect = true;
    m_liveness->start();
    connectSocket();
    // The channel opens whether or not the server is reachable, so windows on this machine still
    // meet offline.
    if (m_options.sameMachineChannel)
        openChannel();
}

RoomProvider::~RoomProvider()
{
    destroy();
}

qint64 RoomProvider::now() const
{
    return m_options.clock ? m_options.clock() : QDateTime::currentMSecsSinceEpoch();
}

void RoomProvider::destroy()
{
    if (m_destroyed)
        return;
    // The others see the local participant leave at once rather than when its state times out.
    m_presence->awareness().setLocalState(std::nullopt);
    m_destroyed = true;
    m_shouldConnect = false;
    m_liveness->stop();
    m_retry->stop();
    m_doc.off(m_docSubscription);
    m_presence->awareness().off(m_awarenessSubscription);
    if (m_channel) {
        m_channel->close();
        m_channel->deleteLater();
        m_channel = nullptr;
    }
    if (m_socket) {
        // Disconnecting before close() keeps onClosed from running, so no retry is scheduled for a
        // provider that is going away.
        QWebSocket *socket = std::exchange(m_socket, nullptr);
        socket->disconnect(this);
        socket->close();
        socket->deleteLater();
    }
}

void RoomProvider::setStatus(const QString &status)
{
    m_status = status;
    emit statusChanged(status);
}

void RoomProvider::setSynced(bool synced)
{
    if (m_synced == synced)
        return;
    m_synced = synced;
    emit syncChanged(synced);
}

void RoomProvider::connectSocket()
{
    // Only one socket exists at a time; a retry that fires after destroy() does nothing.
    if (!m_shouldConnect || m_socket)
        return;
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket->setMaxAllowedIncomingMessageSize(256 * 1024 * 1024);
    m_connected = false;
    // Each new connection starts unsynced until the server's sync step 2 arrives.
    setSynced(false);
    connect(m_socket, &QWebSocket::connected, this, &RoomProvider::onOpened);
    connect(m_socket, &QWebSocket::disconnected, this, &RoomProvider::onClosed);
    connect(m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
        [this](QAbstractSocket::SocketError) {
            emit connectionError(m_socket ? m_socket->errorString() : QString());
        });
    // Text frames carry nothing for a client.
    connect(m_socket, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray &message) {
        // Any binary message counts as a sign of life for checkLiveness().
        m_lastMessageMs = now();
        const Bytes reply = receive(toBytes(message), true);
        if (!reply.empty())
            sendToSocket(reply);
    });
    setStatus(QStringLiteral("connecting"));
    m_socket->open(m_url);
}

void RoomProvider::onOpened()
{
    // Keystrokes are small frames that must leave at once; with Nagle's algorithm one would wait
    // for the server's delayed acknowledgement of the previous one (up to 40 ms on Linux).
    if (auto *tcp = m_socket->findChild<QAbstractSocket *>())
        tcp->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Resetting the timestamp keeps the new connection from being judged by the silence of the
    // previous one.
    m_lastMessageMs = now();
    m_connected = true;
    // Refusals in a row still count: only a completed sync clears them.
    m_failures = m_refusals;
    setStatus(QStringLiteral("connected"));
    for (const Bytes &greeting : MessageHandler(m_doc, &m_presence->awareness()).greeting())
        sendToSocket(greeting);
}

void RoomProvider::onClosed()
{
    // Exchanging first makes onClosed act once per socket, even if the signal comes again.
    QWebSocket *socket = std::exchange(m_socket, nullptr);
    if (!socket)
        return;
    emit connectionClose(int(socket->closeCode()), socket->closeReason());
    socket->disconnect(this);
    socket->deleteLater();
    // A refusal counts as a failed attempt although the socket had opened, so a client the server
    // turns away backs off to the longest wait instead of knocking ten times a second.
    if (std::exchange(m_denied, false) && m_connected) {
        m_connected = false;
        setSynced(false);
        setStatus(QStringLiteral("disconnected"));
        m_failures = ++m_refusals;
    } else if (m_connected) {
        m_connected = false;
        setSynced(false);
        // After an ordinary drop, remote participants are no longer heard and are removed. The
        // local state is kept for the next connection.
        ycrdt::Awareness &awareness = m_presence->awareness();
        std::vector<uint64_t> others;
        for (uint64_t client : awareness.clients()) {
            if (client != awareness.clientId())
                others.push_back(client);
        }
        awareness.removeStates(others);
        setStatus(QStringLiteral("disconnected"));
    } else {
        // A socket that never opened simply counts one more failure.
        ++m_failures;
    }
    if (m_shouldConnect)
        m_retry->start(reconnectDelayMs(m_failures));
}

bool RoomProvider::checkLiveness()
{
    const qint64 current = now();
    // Silence is judged only on an open connection; a socket still connecting is left alone.
    const bool silent = m_connected && m_socket && isSilent(current, m_lastMessageMs);
    if (silent)
        m_socket->close();
    // Outdated presence is dropped on every tick, connected or not.
    m_presence->awareness().removeOutdated(uint64_t(current));
    return silent;
}

int RoomProvider::retryDelayMs() const
{
    return m_retry->isActive() ? m_retry->interval() : -1;
}

Bytes RoomProvider::receive(const Bytes &message, bool fromServer)
{
    try {
        ycrdt::Decoder dec(message);
        const uint64_t kind = dec.readVarUint();
        switch (kind) {
        case MessageHandler::Sync: {
            // The decoder only peeks at the sync subtype; MessageHandler is handed the whole
            // message again from its first byte.
            const bool step2 = dec.hasContent() && dec.readVarUint() == ycrdt::sync::Step2;
            std::vector<Bytes> replies
                = MessageHandler(m_doc, &m_presence->awareness()).handle(message, this);
            // Only the server's step 2 counts as synced and clears the refusals; a step 2 from
            // another window does not.
            if (step2 && fromServer) {
                m_refusals = 0;
                setSynced(true);
            }
            // Only the first reply is returned; any further replies are not sent.
            return replies.empty() ? Bytes() : replies.front();
        }
        case MessageHandler::AwarenessMsg:
        case MessageHandler::QueryAwareness: {
            std::vector<Bytes> replies
                = MessageHandler(m_doc, &m_presence->awareness()).handle(message, this);
            return replies.empty() ? Bytes() : replies.front();
        }
        case MessageHandler::Auth: {
            const auto reason = ycrdt::room::decodePermissionDenied(message);
            qWarning("Permission denied to access %s.\n%s", qPrintable(m_url.toString(QUrl::RemoveQuery)),
                reason ? reason->c_str() : "");
            // A refusal relayed by another window is logged but never marks this connection
            // denied.
            m_denied = fromServer;
            return {};
        }
        default:
            qWarning("Unable to compute message");
            return {};
        }
    } catch (const ycrdt::DecodeError &e) {
        // A bad message is that message's problem; the connection stays open.
        qWarning("Unable to compute message: %s", e.what());
        return {};
    }
}

void RoomProvider::sendToSocket(const Bytes &message)
{
    // While there is no open connection, messages are dropped, not queued.
    if (!m_socket || !m_connected)
        return;
    if (message.size() > ycrdt::room::MaxChunkBytes)
        warnLargeMessageOnce(message.size());
    // Messages above MaxChunkBytes come back as several frames under one random batch id, some of
    // them text and some binary; smaller ones go as they are.
    for (const ycrdt::room::Frame &frame : ycrdt::room::framesFor(message, ycrdt::room::randomBatchId())) {
        if (const auto *text = std::get_if<std::string>(&frame))
            m_socket->sendTextMessage(QString::fromStdString(*text));
        else
            m_socket->sendBinaryMessage(toQByteArray(std::get<Bytes>(frame)));
    }
}

void RoomProvider::broadcast(const Bytes &message)
{
    sendToSocket(message);
    // The channel gets the whole message; chunking applies only to the socket.
    if (m_channel && m_channel->isOpen())
        m_channel->publish(toQByteArray(message));
}

void RoomProvider::openChannel()
{
    m_channel = new LocalRoomChannel(m_channelName, this);
    connect(m_channel, &LocalRoomChannel::received, this, [this](const QByteArray &message) {
        // Replies go to the channel, which carries them to every other window, not just the
        // sender.
        const Bytes reply = receive(toBytes(message), false);
        if (!reply.empty() && m_channel)
            m_channel->publish(toQByteArray(reply));
    });
    // On joining: our state vector, our whole state, a presence query and our own presence, so
    // windows already there and this one catch up with each other at once.
    connect(m_channel, &LocalRoomChannel::joined, this, [this] {
        ycrdt::Awareness &awareness = m_presence->awareness();
        ycrdt::Encoder step1;
        step1.writeVarUint(MessageHandler::Sync);
        const Bytes sv = ycrdt::sync::encodeSyncStep1(m_doc);
        step1.writeRaw(sv.data(), sv.size());
        ycrdt::Encoder step2;
        step2.writeVarUint(MessageHandler::Sync);
        // A step 2 against an empty state vector carries the whole document, not just what the
        // others lack.
        const Bytes state = ycrdt::sync::encodeSyncStep2(m_doc, ycrdt::encodeStateVector({}));
        step2.writeRaw(state.data(), state.size());
        m_channel->publish(toQByteArray(step1.data()));
        m_channel->publish(toQByteArray(step2.data()));
        // A query for presence is the message kind alone, one byte with nothing after it.
        m_channel->publish(QByteArray(1, char(MessageHandler::QueryAwareness)));
        m_channel->publish(
            toQByteArray(MessageHandler::frameAwareness(awareness.encodeUpdate({ awareness.clientId() }))));
    });
    // The handlers are connected before open(), because joined can fire inside open() when this
    // process becomes the relay at once.
    m_channel->open();
}

} // namespace tw::docs::collab
