#pragma once

#include <QTcpServer>

namespace tw::server {

// A QTcpServer whose sockets count the bytes received since their last answer and are closed
// with a 413 when a request grows past the limit, before Qt's parser buffers the whole body.
// Call answered() after every answer written to a socket.
class BoundedTcpServer : public QTcpServer {
    Q_OBJECT
public:
    BoundedTcpServer(qint64 maxPendingBytes, QObject *parent = nullptr);

    static void answered(QTcpSocket *socket);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    qint64 m_maxPendingBytes;
};

} // namespace tw::server
