#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// The fixed rules of the room connection, kept apart from the sockets so each is a table test.
namespace tw::docs::collab {

// The collaboration host without a leading http://, https://, ws:// or wss:// and trailing "/".
QString bareHost(const QString &host);

// Plain "ws" for this machine and the private address ranges (localhost:, 127.0.0.1:, 192.168.*,
// 10.*, 172.16.* to 172.31.*), where no certificate can be had; "wss" everywhere else.
QString schemeFor(const QString &bareHost);

// {scheme}://{host}/party/{room}?_pk={connectionId}&{every non-empty parameter, in order}.
QUrl roomUrl(const QString &host, const QString &room, const QString &connectionId,
    const QList<QPair<QString, QString>> &parameters);

// The same-machine channel's name: the room's address without its query, so windows of one
// machine meet only when they talk to the same server about the same room.
QString channelName(const QString &host, const QString &room);

// Wait before the next connection attempt after `failures` failed ones in a row:
// min(2^failures × 100, 2500) ms.
int reconnectDelayMs(int failures);

// How often liveness is checked, and the silence after which a connection is taken for dead.
inline constexpr int kLivenessCheckMs = 3000;
inline constexpr qint64 kSilenceLimitMs = 30000;
inline bool isSilent(qint64 nowMs, qint64 lastMessageMs)
{
    return nowMs - lastMessageMs > kSilenceLimitMs;
}

} // namespace tw::docs::collab
