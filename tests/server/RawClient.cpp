/*
 * HTTP spoken over a bare TCP socket to a local port, so tests can send any bytes and read answers
 * exactly as they arrive. Received bytes pile up in m_buffer. fill() adds to it, read() takes one
 * answer off its front and leaves any later bytes for the next call, and unread() hands over
 * whatever remains and clears it. Every call blocks with a timeout instead of using an event loop.
 */
#include "RawClient.h"

#include <QDeadlineTimer>

RawClient::RawClient(quint16 port)
{
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    // Waits up to 5 seconds for the connection.
    m_socket.waitForConnected(5000);
}

bool RawClient::send(const QByteArray &bytes)
{
    m_socket.write(bytes);
    // Keeps waiting until every queued byte is written; gives false when a 5-second wait passes
    // with bytes still pending.
    while (m_socket.bytesToWrite() > 0) {
        if (!m_socket.waitForBytesWritten(5000))
            return false;
    }
    return true;
}

bool RawClient::fill(int timeoutMs)
{
    // Even on a timeout, any bytes that did arrive are kept in the buffer.
    if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(timeoutMs)) {
        m_buffer += m_socket.readAll();
        return false;
    }
    m_buffer += m_socket.readAll();
    return true;
}

std::optional<RawAnswer> RawClient::read(bool toHead, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    qsizetype headerEnd = -1;
    // Reads until the blank line that ends the headers; false from fill() or the deadline passing
    // gives no answer.
    while ((headerEnd = m_buffer.indexOf("\r\n\r\n")) < 0) {
        if (deadline.hasExpired() || !fill(int(deadline.remainingTime())))
            return std::nullopt;
    }
    // Split on bare newlines; trimming each piece later drops the carriage returns.
    const QList<QByteArray> lines = m_buffer.left(headerEnd).split('\n');
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    RawAnswer answer;
    if (statusLine.size() < 2 || !statusLine.first().startsWith("HTTP/1."))
        return std::nullopt;
    answer.status = statusLine.at(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        if (colon > 0)
            answer.headers.insert(
                lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
    }
    // HEAD answers and 100 Continue carry no body; otherwise Content-Length decides, and 0 when it
    // is missing. For example, with headers ending at offset 40 and a length of 12, the buffer
    // needs 40 + 4 + 12 = 56 bytes.
    const qsizetype bodyLength
        = toHead || answer.status == 100 ? 0 : answer.headers.value("content-length").toLongLong();
    while (m_buffer.size() < headerEnd + 4 + bodyLength) {
        if (deadline.hasExpired() || !fill(int(deadline.remainingTime())))
            return std::nullopt;
    }
    answer.body = m_buffer.mid(headerEnd + 4, bodyLength);
    // Only this answer's bytes are removed, so a pipelined next answer stays for the following
    // read().
    m_buffer.remove(0, headerEnd + 4 + bodyLength);
    return answer;
}

bool RawClient::waitForClose(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (m_socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        // Waits at least 1 ms so the timeout passed is never 0 or negative, since -1 means wait
        // forever.
        m_socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        m_buffer += m_socket.readAll();
    }
    m_buffer += m_socket.readAll();
    // True once the socket has left the connected state, whatever the reason.
    return m_socket.state() != QAbstractSocket::ConnectedState;
}

QByteArray RawClient::unread()
{
    m_buffer += m_socket.readAll();
    // Returns everything buffered and leaves the buffer empty.
    return std::exchange(m_buffer, QByteArray());
}
