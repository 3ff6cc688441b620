/*
 * Parses a room connection URL into a RoomAddress. It accepts either path prefix, checks the room
 * name's length and form, splits the name at its first "__", and reads the connection id and token
 * from the query.
 */
#include "RoomAddress.h"

#include <QUrlQuery>

namespace tw::server {

std::optional<RoomAddress> RoomAddress::fromUrl(const QUrl &url)
{
    // The path is fully decoded first, so an encoded "%2F" counts as a '/' and is rejected below.
    const QString path = url.path(QUrl::FullyDecoded);
    QString room;
    for (const QLatin1String prefix : { QLatin1String("/party/"), QLatin1String("/parties/main/") }) {
        if (path.startsWith(prefix)) {
            room = path.mid(prefix.size());
            break;
        }
    }
    if (room.isEmpty() || room.size() > kMaxRoomLength || room.contains(QLatin1Char('/')))
        return std::nullopt;
    // The split is at the first "__", so "ws__a__b" gives workspace "ws" and document "a__b". A
    // split at 0 (empty workspace) or an absent "__" fails the first test, and a name ending in
    // "__" fails the second.
    const qsizetype split = room.indexOf(QLatin1String("__"));
    if (split <= 0 || split + 2 >= room.size())
        return std::nullopt;

    RoomAddress address;
    address.room = room.toStdString();
    address.workspaceId = room.left(split).toStdString();
    address.docId = room.mid(split + 2).toStdString();
    const QUrlQuery query(url);
    address.connectionId = query.queryItemValue(QStringLiteral("_pk"), QUrl::FullyDecoded).toStdString();
    // A missing token query item yields an empty QByteArray.
    address.token = query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded).toUtf8();
    return address;
}

} // namespace tw::server
