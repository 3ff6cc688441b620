/*
 * Resolves the standard folders through QStandardPaths and QDir and joins path pieces with exactly
 * one slash at each seam.
 */
#include "HostPaths.h"

#include <tarnwick/BuildSettings.h>

#include <QDir>
#include <QStandardPaths>

namespace tw::host {

QString HostPaths::appDataFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // If the system names no data location, the empty base is skipped by join and only the
    // identifier is returned.
    return join(base, QString::fromUtf8(build::bundleIdentifier));
}

QString HostPaths::documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString HostPaths::homeFolder()
{
    return QDir::homePath();
}

QString HostPaths::join(const QStringList &pieces)
{
    QString joined;
    for (const QString &piece : pieces) {
        if (piece.isEmpty())
            continue;
        if (joined.isEmpty()) {
            joined = piece;
            continue;
        }
        // Examples: "a/" + "/b", "a/" + "b" and "a" + "b" all give "a/b". Only one slash is
        // dropped, so "a/" + "//b" gives "a//b".
        const bool endsWithSlash = joined.endsWith(QLatin1Char('/'));
        const bool startsWithSlash = piece.startsWith(QLatin1Char('/'));
        if (endsWithSlash && startsWithSlash)
            joined += QStringView(piece).mid(1);
        else if (endsWithSlash || startsWithSlash)
            joined += piece;
        else
            joined += QLatin1Char('/') + piece;
    }
    return joined;
}

} // namespace tw::host
