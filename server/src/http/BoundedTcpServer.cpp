#include "BoundedTcpServer.h"

#include "http/HttpResponse.h"

#include <QTcpSocket>

namespace tw::server {

namespace {
constexpr char kPendingProperty[] = "tw_pending_bytes";
constexpr char kRefusedProperty[] = "tw_refused";

// Throws away what the client sent. Qt's parser reads inside a transaction, which keeps the
// data buffered; ending it first lets the memory go.
void discardInput(QTcpSocket *socket)
{
    if (socket->isTransactionStarted())
        socket->commitTransaction();
    socket->readAll();
}
} // namespace

BoundedTcpServer::BoundedTcpServer(qint64 maxPendingBytes, QObject *parent)
    : QTcpServer(parent)
    , m_maxPendingBytes(maxPendingBytes)
{
}

void BoundedTcpServer::answered(QTcpSocket *socket)
{
    socket->setProperty(kPendingProperty, qint64(0));
}

void BoundedTcpServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // Connected before Qt's own readyRead handler, so this sees each chunk before the
    // parser reads it.
    const qint64 limit = m_maxPendingBytes;
    connect(socket, &QTcpSocket::readyRead, socket, [socket, limit] {
        if (socket->property(kRefusedProperty).toBool()) {
            discardInput(socket);
            return;
        }
        const qint64 pending = socket->property(kPendingProperty).toLongLong() + socket->bytesAvailable();
        socket->setProperty(kPendingProperty, pending);
        if (pending <= limit)
            return;
        const HttpResponse response
            = HttpResponse::error(413, "The request is larger than this server accepts.");
        socket->write(HttpResponse::statusLine(response.status) + "Content-Type: application/json\r\nContent-Length: "
            + QByteArray::number(response.body.size()) + "\r\nConnection: close\r\n\r\n" + response.body);
        socket->setProperty(kRefusedProperty, true);
        discardInput(socket); // the parser never sees it
        // The client may still be sending and miss this answer when the connection closes;
        // what matters is that the body is never buffered.
        socket->disconnectFromHost();
    });
    addPendingConnection(socket); // QTcpServer emits newConnection() once this returns
}

} // namespace tw::server
