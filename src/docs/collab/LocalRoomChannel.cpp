#include "LocalRoomChannel.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QTimer>
#include <QtEndian>

namespace tw::docs::collab {

namespace {
// A frame longer than this is a broken peer, not a message.
constexpr quint32 kMaxFrameBytes = 256 * 1024 * 1024;
} // namespace

LocalRoomChannel::LocalRoomChannel(const QString &channelName, QObject *parent)
    : QObject(parent)
    , m_name(socketName(channelName))
{
}

LocalRoomChannel::~LocalRoomChannel()
{
    close();
}

QString LocalRoomChannel::socketName(const QString &channelName)
{
    // Unix socket paths are short (about 100 bytes); the room's address can be longer.
    const QByteArray digest = QCryptographicHash::hash(channelName.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("tarnwick-room-") + QString::fromLatin1(digest.toHex().left(32));
}

bool LocalRoomChannel::isOpen() const
{
    return m_server || (m_relay && m_relay->state() == QLocalSocket::ConnectedState);
}

void LocalRoomChannel::open()
{
    m_open = true;
    if (m_server || m_relay)
        return;
    // Join a relay if one exists; else become it.
    auto *socket = new QLocalSocket(this);
    connect(socket, &QLocalSocket::connected, this, [this, socket] {
        m_relay = socket;
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadable(socket); });
        emit joined();
    });
    connect(socket, &QLocalSocket::errorOccurred, this, [this, socket](QLocalSocket::LocalSocketError) {
        if (m_relay == socket || socket->state() == QLocalSocket::ConnectedState)
            return; // a connected relay's errors end in disconnected
        socket->deleteLater();
        if (m_open)
            becomeRelay();
    });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
        if (m_relay != socket)
            return;
        m_relay = nullptr;
        m_buffers.remove(socket);
        socket->deleteLater();
        // The relay went away: every remaining process reopens after a short random pause, so
        // one of them takes over and the others join it.
        if (m_open)
            QTimer::singleShot(
                int(QRandomGenerator::global()->bounded(20, 120)), this, &LocalRoomChannel::open);
    });
    socket->connectToServer(m_name);
}

void LocalRoomChannel::becomeRelay()
{
    if (m_server || m_relay)
        return;
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_name)) {
        // A socket file left by a process that died, or another process that just won the race:
        // clear it only when nobody answers on it.
        QLocalSocket probe;
        probe.connectToServer(m_name);
        if (probe.waitForConnected(100)) {
            probe.disconnectFromServer();
            delete server;
            QTimer::singleShot(
                int(QRandomGenerator::global()->bounded(20, 120)), this, &LocalRoomChannel::open);
            return;
        }
        QLocalServer::removeServer(m_name);
        if (!server->listen(m_name)) {
            qWarning("Failed to open the same-machine channel %s: %s", qPrintable(m_name),
                qPrintable(server->errorString()));
            delete server;
            return;
        }
    }
    m_server = server;
    connect(server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server->nextPendingConnection())
            adopt(peer);
    });
    emit joined();
}

void LocalRoomChannel::adopt(QLocalSocket *peer)
{
    m_peers.append(peer);
    connect(peer, &QLocalSocket::readyRead, this, [this, peer] { onReadable(peer); });
    connect(peer, &QLocalSocket::disconnected, this, [this, peer] { onPeerGone(peer); });
}

void LocalRoomChannel::onPeerGone(QLocalSocket *peer)
{
    m_peers.removeAll(peer);
    m_buffers.remove(peer);
    peer->deleteLater();
}

void LocalRoomChannel::close()
{
    m_open = false;
    // What was posted last (the goodbye of the local participant) goes out before the sockets close.
    if (m_relay) {
        m_relay->flush();
        m_relay->disconnect(this);
        m_relay->disconnectFromServer();
        m_relay->deleteLater();
        m_relay = nullptr;
    }
    for (QLocalSocket *peer : std::as_const(m_peers)) {
        peer->flush();
        peer->disconnect(this);
        peer->disconnectFromServer();
        peer->deleteLater();
    }
    m_peers.clear();
    m_buffers.clear();
    if (m_server) {
        m_server->close();
        m_server->deleteLater();
        m_server = nullptr;
    }
}

void LocalRoomChannel::write(QLocalSocket *socket, const QByteArray &message)
{
    char length[4];
    qToBigEndian(quint32(message.size()), length);
    socket->write(length, 4);
    socket->write(message);
}

void LocalRoomChannel::publish(const QByteArray &message)
{
    if (m_relay) {
        write(m_relay, message);
        return;
    }
    for (QLocalSocket *peer : std::as_const(m_peers))
        write(peer, message);
}

void LocalRoomChannel::onReadable(QLocalSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    while (buffer.size() >= 4) {
        const quint32 length = qFromBigEndian<quint32>(buffer.constData());
        if (length > kMaxFrameBytes) {
            socket->abort();
            return;
        }
        if (quint32(buffer.size()) < 4 + length)
            return;
        const QByteArray message = buffer.mid(4, length);
        buffer.remove(0, 4 + length);
        // The relay passes each message on to everyone but its sender, and takes it itself.
        if (m_server) {
            for (QLocalSocket *peer : std::as_const(m_peers)) {
                if (peer != socket)
                    write(peer, message);
            }
        }
        emit received(message);
        if (!m_buffers.contains(socket))
            return; // the handler closed the channel
    }
}

} // namespace tw::docs::collab
