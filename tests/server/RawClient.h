#pragma once

#include <QByteArray>
#include <QMap>
#include <QTcpSocket>
#include <optional>

// One answer as it came off the wire.
struct RawAnswer {
    int status = 0;
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

// A TCP connection to the server spoken to byte for byte, for requests no well-behaved client
// would send. Blocking, with generous waits: a missing answer fails the test instead of
// hanging it.
class RawClient {
public:
    explicit RawClient(quint16 port);

    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    // Writes everything; false when the server closed before taking it all.
    bool send(const QByteArray &bytes);

    // Reads one answer: status line, headers, and the body its Content-Length announces, or no
    // body at all for an answer to HEAD (`toHead`). Nothing when none arrives in time or it is
    // not HTTP.
    std::optional<RawAnswer> read(bool toHead = false, int timeoutMs = 10000);

    // Waits for the server to close the connection. False if it stays open for `timeoutMs`.
    bool waitForClose(int timeoutMs);

    // Bytes received and not yet read as part of an answer.
    QByteArray unread();

private:
    bool fill(int timeoutMs); // waits for more bytes; false on time-out or close

    QTcpSocket m_socket;
    QByteArray m_buffer;
};
