#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace tw::docs::collab {

// A broadcast channel between the processes of one user on one machine that have the same room
// open: what one posts, every other receives (never the poster itself). The first process to open
// it listens on a local socket named after the channel and relays between the others; when it
// goes, the rest reopen and one of them takes its place. The socket is the user's alone.
//
// Messages are framed on the socket as a 4-byte big-endian length and the bytes.
class LocalRoomChannel : public QObject {
    Q_OBJECT
public:
    explicit LocalRoomChannel(const QString &channelName, QObject *parent = nullptr);
    ~LocalRoomChannel() override;

    // The local socket's name: short, and the same for every process that names the channel alike.
    static QString socketName(const QString &channelName);

    void open();
    void close();
    bool isOpen() const;
    void publish(const QByteArray &message);

signals:
    // The channel can carry messages (again): the right moment to greet the others.
    void joined();
    void received(const QByteArray &message);

private:
    void becomeRelay();
    void adopt(QLocalSocket *peer);
    void onReadable(QLocalSocket *socket);
    void onPeerGone(QLocalSocket *socket);
    static void write(QLocalSocket *socket, const QByteArray &message);

    QString m_name;
    QLocalServer *m_server = nullptr; // set while this process relays
    QLocalSocket *m_relay = nullptr; // set while another process relays for us
    QList<QLocalSocket *> m_peers; // the others, while we relay
    QHash<QLocalSocket *, QByteArray> m_buffers;
    bool m_open = false;
};

} // namespace tw::docs::collab
