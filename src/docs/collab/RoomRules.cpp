/*
 * Builds the address and name of a collaboration room from a host string, a room name and query
 * parameters, and gives the retry delay after failed connections. bareHost strips the scheme and
 * trailing slashes, and schemeFor then picks plain or secure WebSocket from the bare host.
 * channelName and roomUrl both go through that path, so the same input always yields the same host
 * part.
 */
#include "RoomRules.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace tw::docs::collab {

QString bareHost(const QString &host)
{
    static const QRegularExpression scheme(QStringLiteral("^(https?|wss?)://"));
    QString bare = host.trimmed();
    bare.remove(scheme);
    // The loop removes every trailing slash, not just one.
    while (bare.endsWith(QLatin1Char('/')))
        bare.chop(1);
    return bare;
}

QString schemeFor(const QString &host)
{
    if (host.startsWith(QLatin1String("localhost:")) || host.startsWith(QLatin1String("127.0.0.1:"))
        || host.startsWith(QLatin1String("192.168.")) || host.startsWith(QLatin1String("10.")))
        return QStringLiteral("ws");
    if (host.startsWith(QLatin1String("172."))) {
        bool ok = false;
        const int second = host.section(QLatin1Char('.'), 1, 1).toInt(&ok);
        if (ok && second >= 16 && second <= 31)
            return QStringLiteral("ws");
    }
    return QStringLiteral("wss");
}

QString channelName(const QString &host, const QString &room)
{
    const QString bare = bareHost(host);
    return schemeFor(bare) + QStringLiteral("://") + bare + QStringLiteral("/party/") + room;
}

QUrl roomUrl(const QString &host, const QString &room, const QString &connectionId,
    const QList<QPair<QString, QString>> &parameters)
{
    QUrl url(channelName(host, room));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("_pk"), connectionId);
    for (const auto &[name, value] : parameters) {
        // Parameters with empty values are dropped, but "_pk" is always added first, even when
        // connectionId is empty.
        if (!value.isEmpty())
            query.addQueryItem(name, value);
    }
    url.setQuery(query);
    return url;
}

// Worked values: 0 failures give 100 ms, 3 give 800, 4 give 1600, and 5 or more give 2500.
int reconnectDelayMs(int failures)
{
    // 2^5 × 100 is already past the cap; larger exponents only risk overflow.
    return failures >= 5 ? 2500 : std::min((1 << failures) * 100, 2500);
}

} // namespace tw::docs::collab
