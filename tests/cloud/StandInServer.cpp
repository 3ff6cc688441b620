/*
 * A loopback HTTP/1.1 server for tests that listens on a port the system picks, gathers each
 * request from its socket, records it and answers it. Answers queued by answer are used one per
 * request in arrival order. With none queued it echoes the target when m_echo is set, or else
 * answers 599. While m_holding is set, finished requests are recorded but their answers wait until
 * release sends them in arrival order. Each answer closes the connection, and the socket deletes
 * itself once it disconnects.
 */
#include "StandInServer.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace {

// Used when a scripted response gives no reason phrase; any code not listed, such as the 599
// fallback, gets the generic "Status".
QByteArray standardReason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    default:
        return "Status";
    }
}

} // namespace

// read stores header names lowercased, so the asked name is lowercased to match; when a header
// repeats the first entry wins, and an absent one gives an empty array.
QByteArray StandInServer::Request::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key == name.toLower())
            return value;
    return {};
}

bool StandInServer::Request::hasHeader(const QByteArray &name) const
{
    for (const auto &entry : headers)
        if (entry.first == name.toLower())
            return true;
    return false;
}

StandInServer::StandInServer(QObject *parent)
    : QObject(parent)
{
    // Port 0 lets the system choose a free port, which baseUrl reads back.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal can stand for several sockets, so every pending one is taken.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString StandInServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void StandInServer::answer(int status, const QByteArray &body, const QByteArray &reason)
{
    m_script.enqueue(Response { status, body, reason, "application/json" });
}

// Holding is cleared first, so requests arriving from now on are answered at once; the held list
// is swapped out for an empty one before answering.
void StandInServer::release()
{
    m_holding = false;
    const auto held = std::exchange(m_held, {});
    for (const auto &[socket, request] : held)
        respond(socket, request);
}

void StandInServer::read(QTcpSocket *socket)
{
    // The whole request is gathered in a property of the socket until its body is complete.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    // Until the blank line that ends the headers arrives, the bytes so far are kept and the call
    // waits for more.
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        socket->setProperty("buffer", buffer);
        return;
    }
    Request request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        request.headers.append({ name, value });
        if (name == "content-length")
            length = value.toLongLong();
    }
    // The body is complete only once its full length is present: headers ending at 100 with
    // Content-Length 20 need 124 bytes; with no Content-Length the body is empty.
    if (buffer.size() < headerEnd + 4 + length) {
        socket->setProperty("buffer", buffer);
        return;
    }
    socket->setProperty("buffer", QByteArray());
    request.body = buffer.mid(headerEnd + 4, length);
    m_requests.append(request);
    if (m_holding)
        m_held.append({ socket, request });
    else
        respond(socket, request);
}

void StandInServer::respond(QTcpSocket *socket, const Request &request)
{
    Response response { 599, "{\"error\":\"nothing scripted\"}", {}, "application/json" };
    if (!m_script.isEmpty())
        response = m_script.dequeue();
    else if (m_echo)
        response = Response { 200, "{\"target\":\"" + request.target + "\"}", {}, "application/json" };
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
        + (response.reason.isEmpty() ? standardReason(response.status) : response.reason) + "\r\n";
    // A 204 gets no Content-Type, Content-Length or body, even if one was scripted.
    if (response.status != 204) {
        out += "Content-Type: " + response.contentType + "\r\n";
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    }
    // The close header and disconnectFromHost mean each socket serves a single request.
    out += "Connection: close\r\n\r\n";
    if (response.status != 204)
        out += response.body;
    socket->write(out);
    socket->disconnectFromHost();
}
