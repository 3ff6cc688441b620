#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QQueue>
#include <QTcpServer>

class QTcpSocket;

// A tiny HTTP/1.1 server on loopback that records every request and answers with scripted
// responses, in order. It stands in for backend routes the real server does not serve.
class StandInServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray target; // path and query exactly as sent
        QList<QPair<QByteArray, QByteArray>> headers; // names lower-cased
        QByteArray body;

        QByteArray header(const QByteArray &name) const;
        bool hasHeader(const QByteArray &name) const;
    };

    struct Response {
        int status = 200;
        QByteArray body = "{}";
        QByteArray reason; // empty: a standard phrase for the status
        QByteArray contentType = "application/json";
    };

    explicit StandInServer(QObject *parent = nullptr);

    QString baseUrl() const;
    // Queues the answer to the next request. Requests with nothing queued get 599.
    void answer(int status, const QByteArray &body = "{}", const QByteArray &reason = {});
    // With echo on, requests with nothing queued get 200 {"target": "<the request target>"}.
    void setEcho(bool echo) { m_echo = echo; }
    // While held, requests are recorded but not answered until release().
    void hold() { m_holding = true; }
    void release();

    const QList<Request> &requests() const { return m_requests; }
    const Request &last() const { return m_requests.last(); }

private:
    void read(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const Request &request);

    QTcpServer m_server;
    QQueue<Response> m_script;
    QList<Request> m_requests;
    QList<QPair<QTcpSocket *, Request>> m_held;
    bool m_holding = false;
    bool m_echo = false;
};
