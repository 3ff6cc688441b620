/*
 * Accepts SMTP connections on loopback and plays the server side line by line, recording each
 * finished message. Each socket gets its own Session, shared with its readyRead lambda, so each
 * connection keeps its own buffered bytes and message in progress. Accepted mail from every
 * connection goes into one list. onReadable cuts the stream into CRLF lines, and onLine answers
 * each line according to whether the session is inside DATA.
 */
#include "SmtpSink.h"

#include <QTcpSocket>

#include <memory>

SmtpSink::SmtpSink(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // The lambda holds the shared_ptr, so the session lives as long as that connection.
            auto session = std::make_shared<Session>();
            connect(socket, &QTcpSocket::readyRead, this,
                [this, socket, session] { onReadable(socket, *session); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            socket->write("220 sink.test ESMTP\r\n");
        }
    });
}

bool SmtpSink::listen()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

void SmtpSink::onReadable(QTcpSocket *socket, Session &session)
{
    session.buffer += socket->readAll();
    // A line whose CRLF has not arrived yet stays in the buffer for the next read.
    for (qsizetype end = session.buffer.indexOf("\r\n"); end >= 0; end = session.buffer.indexOf("\r\n")) {
        const QByteArray line = session.buffer.left(end);
        session.buffer.remove(0, end + 2);
        onLine(socket, session, line);
    }
}

void SmtpSink::onLine(QTcpSocket *socket, Session &session, const QByteArray &line)
{
    if (session.inData) {
        if (line == ".") {
            session.inData = false;
            m_received.append(session.mail);
            session.mail = Mail {};
            socket->write("250 2.0.0 queued\r\n");
        } else {
            // Dot-stuffing is undone here: "..x" becomes ".x".
            session.mail.data += (line.startsWith("..") ? line.mid(1) : line) + "\r\n";
        }
        return;
    }
    // Verbs match on their first four characters, case-insensitively.
    const QByteArray verb = line.left(4).toUpper();
    if (verb == "EHLO" || verb == "HELO") {
        socket->write("250-sink.test\r\n250 8BITMIME\r\n");
    } else if (verb == "MAIL") {
        // With no colon, indexOf gives -1 and the whole line is kept.
        session.mail.from = line.mid(line.indexOf(':') + 1).trimmed();
        socket->write("250 2.1.0 ok\r\n");
    } else if (verb == "RCPT") {
        // A refused recipient is not recorded, while MAIL and DATA are still accepted.
        if (m_refuse) {
            socket->write("554 5.7.1 relaying denied\r\n");
            return;
        }
        session.mail.recipients.append(line.mid(line.indexOf(':') + 1).trimmed());
        socket->write("250 2.1.5 ok\r\n");
    } else if (verb == "DATA") {
        session.inData = true;
        socket->write("354 go ahead\r\n");
    } else if (verb == "QUIT") {
        socket->write("221 bye\r\n");
        socket->disconnectFromHost();
    } else if (verb == "RSET" || verb == "NOOP") {
        socket->write("250 ok\r\n");
    } else {
        socket->write("502 5.5.2 not implemented\r\n");
    }
}
