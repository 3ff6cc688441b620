/*
 * Classifies a path reported by the vault's folder watch. It turns backslashes into "/" and rules
 * out keelhouse paths and paths outside the root. It then reads the first two parts below the root
 * to set the top folder and the handler.
 */
#include "vault/WatchedPath.h"

#include "vault/VaultLayout.h"

#include <QStringList>

namespace tw::vault {

WatchedPath placeWatchedPath(const QString &root, const QString &path)
{
    WatchedPath place;
    place.path = path;
    place.path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString base = root;
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Trailing slashes are dropped so the prefix test compares against exactly root + "/". That
    // test leaves out the root itself and a sibling such as "/vault2" for root "/vault".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (watcherIgnores(place.path) || place.path.endsWith(QLatin1String("/keelhouse")))
        return place;
    if (!place.path.startsWith(base + QLatin1Char('/')))
        return place;
    place.isVaultChange = true;

    const QStringList parts = place.path.mid(base.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return place;
    place.topFolder = parts.at(0);
    const QString &area = parts.at(1);
    if (area == QLatin1String("Projects"))
        place.handler = WatchedPath::Handler::Projects;
    else if (area == QLatin1String("Flows"))
        place.handler = WatchedPath::Handler::Flows;
    else if (area == QLatin1String("Docs"))
        place.handler = WatchedPath::Handler::Docs;
    return place;
}

} // namespace tw::vault
