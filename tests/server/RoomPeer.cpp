/*
 * Drives one room participant over a QWebSocket: a local ycrdt document and awareness replica
 * whose changes are framed and sent, and incoming binary messages that are fed through a ycrdt
 * MessageHandler. Outgoing traffic has two sources, the doc and awareness update callbacks set up
 * in the constructor, and both go through send, which splits each message into room frames.
 * Incoming messages pass through onMessage, which records them, picks out permission-denied
 * answers and marks the peer synced after a sync step 2. Callers open a URL built by roomUrl, then
 * wait on the public flags with waitFor.
 */
#include "RoomPeer.h"

#include "ycrdt/RoomWire.h"
#include "ycrdt/Sync.h"
#include "ycrdt/Text.h"

#include <QTest>
#include <QUrlQuery>
#include <QUuid>

RoomPeer::RoomPeer(QObject *parent)
    : QObject(parent)
    , awareness(doc.clientId())
{
    // The peer starts with no local presence; only setPresence gives it one.
    awareness.setLocalState(std::nullopt);
    m_socket.setMaxAllowedIncomingMessageSize(256 * 1024 * 1024);
    connect(&m_socket, &QWebSocket::connected, this, [this] {
        opened = true;
        for (const ycrdt::Bytes &greeting : ycrdt::MessageHandler(doc, &awareness).greeting())
            send(greeting);
    });
    connect(&m_socket, &QWebSocket::disconnected, this, [this] { closed = true; });
    connect(&m_socket, &QWebSocket::binaryMessageReceived, this, &RoomPeer::onMessage);
    doc.onUpdate([this](const ycrdt::Bytes &update, const void *origin, ycrdt::Transaction &) {
        // Updates applied by onMessage carry this peer as their origin, so they are not echoed
        // back to the server; only local edits go out.
        if (origin != this)
            send(ycrdt::MessageHandler::frameUpdate(update));
    });
    awareness.onUpdate([this](const ycrdt::Awareness::Changes &changes, bool local) {
        // Remote awareness changes need no relay. A local change sends the added, updated and
        // removed clients together in one encoded update.
        if (!local)
            return;
        std::vector<uint64_t> clients = changes.added;
        clients.insert(clients.end(), changes.updated.begin(), changes.updated.end());
        clients.insert(clients.end(), changes.removed.begin(), changes.removed.end());
        send(ycrdt::MessageHandler::frameAwareness(awareness.encodeUpdate(clients)));
    });
}

RoomPeer::~RoomPeer()
{
    // Dropping its own connections first keeps the disconnected signal raised by abort from
    // reaching the lambdas while the peer is being destroyed.
    m_socket.disconnect(this);
    m_socket.abort();
}

QUrl RoomPeer::roomUrl(const QString &roomsUrl, const QString &room, const QByteArray &token)
{
    QUrl url(roomsUrl + QStringLiteral("/party/") + room);
    QUrlQuery query;
    // Each URL built gets a fresh random _pk.
    query.addQueryItem(QStringLiteral("_pk"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (!token.isEmpty())
        query.addQueryItem(QStringLiteral("token"), QString::fromUtf8(token));
    url.setQuery(query);
    return url;
}

void RoomPeer::open(const QUrl &url)
{
    opened = synced = closed = false;
    deniedReason.reset();
    m_socket.open(url);
}

bool RoomPeer::waitFor(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 20000);
}

void RoomPeer::insert(const std::string &text)
{
    ycrdt::Text t = doc.getText("t");
    t.insert(t.length(), text);
}

std::string RoomPeer::text() const
{
    // getText is reached through a cast because it is not const.
    return const_cast<ycrdt::Doc &>(doc).getText("t").toString();
}

void RoomPeer::setPresence(const std::string &name)
{
    awareness.setLocalState(ycrdt::Any::object({ { "user", ycrdt::Any::object({ { "name", name } }) } }));
}

void RoomPeer::send(const ycrdt::Bytes &message)
{
    // Messages made before the socket connects, or after it closes, are dropped rather than
    // queued.
    if (m_socket.state() != QAbstractSocket::ConnectedState)
        return;
    for (const ycrdt::room::Frame &frame : ycrdt::room::framesFor(message, ycrdt::room::randomBatchId())) {
        if (const auto *text = std::get_if<std::string>(&frame)) {
            m_socket.sendTextMessage(QString::fromStdString(*text));
        } else {
            const auto &bytes = std::get<ycrdt::Bytes>(frame);
            m_socket.sendBinaryMessage(
                QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())));
        }
    }
}

void RoomPeer::onMessage(const QByteArray &message)
{
    ++messagesReceived;
    const ycrdt::Bytes bytes(message.begin(), message.end());
    lastMessage = bytes;
    if (!bytes.empty() && bytes[0] == ycrdt::MessageHandler::Auth) {
        deniedReason = ycrdt::room::decodePermissionDenied(bytes);
        return;
    }
    // This is checked before handle, so synced turns true only after the replies to the step 2
    // have been sent.
    const bool step2
        = bytes.size() > 1 && bytes[0] == ycrdt::MessageHandler::Sync && bytes[1] == ycrdt::sync::Step2;
    for (const ycrdt::Bytes &reply : ycrdt::MessageHandler(doc, &awareness).handle(bytes, this))
        send(reply);
    if (step2)
        synced = true;
}
