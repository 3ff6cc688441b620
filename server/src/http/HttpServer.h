#pragma once

#include "http/Router.h"

#include <QAbstractHttpServer>
#include <QHostAddress>

namespace tw::server {

// The HTTP front: Qt's HTTP parser (QAbstractHttpServer) feeding our Router. We write answers
// to the socket ourselves so a handler can answer after it returns (QHttpServer in Qt 6.4 has
// no safe way to answer later), and a connection that streams more than `maxPendingBytes`
// without getting an answer is refused with 413 before Qt buffers it all.
class HttpServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    explicit HttpServer(const Router &router, QObject *parent = nullptr);

    // Listens; returns the bound port (the chosen one for port 0), or 0 with `error` set.
    quint16 listenOn(const QHostAddress &address, quint16 port, QString *error);

    void setMaxPendingBytes(qint64 bytes) { m_maxPendingBytes = bytes; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    static void writeResponse(QTcpSocket *socket, const HttpResponse &response, bool close);

    const Router &m_router;
    qint64 m_maxPendingBytes = 64 * 1024 * 1024;
};

} // namespace tw::server
