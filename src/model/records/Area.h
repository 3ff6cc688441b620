#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tw::model {

// A grouping of projects by team or function inside a workspace.
struct Area {
    QString id; // "area_{workspaceId}_custom_{ms}" for areas the user makes
    QString workspaceId;
    QString name; // trimmed, not empty
    QString description; // trimmed
    QString color = QStringLiteral("emerald"); // a key of areaColors()
    QStringList memberIds;
    bool isDefault = false; // default areas sort first; user-made areas are never default

    bool operator==(const Area &) const = default;
};

// One entry of the area palette.
struct AreaColor {
    QString key;
    QString label;
    QString color; // "#rrggbb"

    bool operator==(const AreaColor &) const = default;
};

// The eight area colours in picker order; the first, "emerald", is the default.
const QList<AreaColor> &areaColors();

// The palette entry for `key`; any key outside the palette is drawn as emerald.
const AreaColor &areaColor(const QString &key);

} // namespace tw::model
