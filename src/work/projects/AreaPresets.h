#pragma once

#include "model/records/Area.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace tw::projects {

// A ready-made area the area dialog offers as a starting point.
struct AreaPreset {
    QString name;
    QString description;
    QString color; // a key of the area palette
};

// The twelve presets, in the order the dialog shows them.
const QList<AreaPreset> &areaPresets();

// The id of an area the user makes in `workspaceId` at `ms`.
QString customAreaId(const QString &workspaceId, qint64 ms);

// The new area the dialog saves: trimmed name and description, no members, not a default area.
model::Area newArea(const QString &workspaceId, qint64 ms, const QString &name, const QString &description,
    const QString &color);

// The timeline draws its bars from its own table of area colours; keys outside it are grey.
QColor timelineBarColor(const QString &areaColorKey);

// The area chips of a list row: up to `shown` known areas, and how many more there are.
// Ids that name no known area are left out, so a stale id never shows as a chip or a count.
struct AreaChips {
    QList<model::Area> shown;
    int more = 0;
};
AreaChips areaChips(const QStringList &areaIds, const QList<model::Area> &areas, int shown = 2);

} // namespace tw::projects
