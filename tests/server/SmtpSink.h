#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

// A mail relay on loopback that keeps what it is sent: just enough SMTP for one client at a
// time (EHLO, MAIL, RCPT, DATA, QUIT), without TLS or authentication. Told to refuse, it turns
// every recipient away with 554.
class SmtpSink : public QObject {
    Q_OBJECT
public:
    struct Mail {
        QByteArray from;
        QList<QByteArray> recipients;
        QByteArray data; // headers and body as sent, dot-stuffing undone
    };

    explicit SmtpSink(QObject *parent = nullptr);
    bool listen();
    quint16 port() const { return m_server.serverPort(); }
    void refuseRecipients(bool refuse) { m_refuse = refuse; }
    const QList<Mail> &received() const { return m_received; }

private:
    struct Session {
        QByteArray buffer;
        Mail mail;
        bool inData = false;
    };
    void onReadable(QTcpSocket *socket, Session &session);
    void onLine(QTcpSocket *socket, Session &session, const QByteArray &line);

    QTcpServer m_server;
    bool m_refuse = false;
    QList<Mail> m_received;
};
