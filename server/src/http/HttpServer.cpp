/*
 * Adapts Qt's HTTP parser to the Router. handleRequest copies the method, the decoded path
 * segments, the query, the body, the peer address and the Authorization header into an
 * HttpRequest, then dispatches it. The reply callback writes the status line, headers and body
 * straight to the socket. Connections come from a BoundedTcpServer built with the pending-byte
 * cap, and it is told through answered() after each write.
 */
#include "HttpServer.h"

#include "http/BoundedTcpServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QUrl>

namespace tw::server {

HttpServer::HttpServer(const Router &router, QObject *parent)
    : QAbstractHttpServer(parent)
    , m_router(router)
{
}

quint16 HttpServer::listenOn(const QHostAddress &address, quint16 port, QString *error)
{
    // The cap is read here, so setMaxPendingBytes only counts when it is called before listenOn.
    auto *tcp = new BoundedTcpServer(m_maxPendingBytes, this);
    if (!tcp->listen(address, port)) {
        *error = tcp->errorString();
        delete tcp;
        return 0;
    }
    // From here QAbstractHttpServer parses this server's connections and calls handleRequest for
    // each request.
    bind(tcp);
    return tcp->serverPort();
}

bool HttpServer::handleRequest(const QHttpServerRequest &qrequest, QTcpSocket *socket)
{
    HttpRequest request;
    request.method = qrequest.method();
    const QUrl url = qrequest.url();
    // Split before decoding so that an encoded "/" inside an identifier stays in its segment.
    const QStringList raw = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    request.segments.reserve(raw.size());
    for (const QString &segment : raw)
        request.segments.append(QUrl::fromPercentEncoding(segment.toUtf8()));
    request.query = qrequest.query();
    request.body = qrequest.body();
    request.remoteAddress = qrequest.remoteAddress();
    // The connection closes only when a Connection header equals "close", ignoring case and
    // surrounding spaces. When a header repeats, the last one wins.
    bool close = false;
    for (const auto &[name, value] : qrequest.headers()) {
        if (name.compare("authorization", Qt::CaseInsensitive) == 0)
            request.authorization = value;
        else if (name.compare("connection", Qt::CaseInsensitive) == 0)
            close = value.trimmed().compare("close", Qt::CaseInsensitive) == 0;
    }

    // The QPointer turns null if the socket is destroyed before the router answers, so a late
    // reply never touches a deleted socket.
    QPointer<QTcpSocket> guarded(socket);
    m_router.dispatch(request, [guarded, close](HttpResponse response) {
        // The client may have gone while an answer was prepared; then nobody is waiting.
        if (guarded && guarded->state() == QAbstractSocket::ConnectedState)
            writeResponse(guarded, response, close);
    });
    // Returning true tells QAbstractHttpServer that the request was taken, so missingHandler is
    // not called for it.
    return true;
}

void HttpServer::missingHandler(const QHttpServerRequest &, QTcpSocket *socket)
{
    writeResponse(socket, HttpResponse::error(404, "Not found."), false);
}

void HttpServer::writeResponse(QTcpSocket *socket, const HttpResponse &response, bool close)
{
    QByteArray head = HttpResponse::statusLine(response.status);
    if (!response.contentType.isEmpty())
        head += "Content-Type: " + response.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "Cache-Control: no-store\r\n";
    if (close)
        head += "Connection: close\r\n";
    head += "\r\n";
    // Head and body go out in a single write.
    socket->write(head + response.body);
    BoundedTcpServer::answered(socket);
    // disconnectFromHost closes only after the buffered answer has been written.
    if (close)
        socket->disconnectFromHost();
}

} // namespace tw::server
