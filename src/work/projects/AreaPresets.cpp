/*
 * Holds the fixed area data that the area dialog and lists draw on. This covers the preset table,
 * the id and record of a new custom area, and the timeline's own colour table. It also splits an
 * item's areas into visible chips and an overflow count.
 */
#include "work/projects/AreaPresets.h"

#include <QHash>

#include <algorithm>

namespace tw::projects {

const QList<AreaPreset> &areaPresets()
{
    // A function-local static built on the first call; the returned reference stays valid for the
    // rest of the program.
    static const QList<AreaPreset> presets {
        { QStringLiteral("Marketing"), QStringLiteral("Brand, campaigns, content and growth"),
            QStringLiteral("rose") },
        { QStringLiteral("Sales"), QStringLiteral("Pipeline, outreach and revenue targets"),
            QStringLiteral("amber") },
        { QStringLiteral("Product"), QStringLiteral("Roadmap, features and user research"),
            QStringLiteral("blue") },
        { QStringLiteral("Engineering"), QStringLiteral("Development, infrastructure and tech debt"),
            QStringLiteral("sky") },
        { QStringLiteral("Design"), QStringLiteral("UX, brand identity and creative assets"),
            QStringLiteral("violet") },
        { QStringLiteral("Operations"), QStringLiteral("Processes, tooling and day-to-day execution"),
            QStringLiteral("teal") },
        { QStringLiteral("Finance"), QStringLiteral("Budgets, forecasting and reporting"),
            QStringLiteral("emerald") },
        { QStringLiteral("HR & People"), QStringLiteral("Hiring, culture and team development"),
            QStringLiteral("amber") },
        { QStringLiteral("Customer Success"), QStringLiteral("Onboarding, support and retention"),
            QStringLiteral("emerald") },
        { QStringLiteral("Legal"), QStringLiteral("Contracts, compliance and risk"),
            QStringLiteral("slate") },
        { QStringLiteral("Strategy"), QStringLiteral("OKRs, planning and executive initiatives"),
            QStringLiteral("blue") },
        { QStringLiteral("Data & Analytics"), QStringLiteral("Insights, reporting and data pipelines"),
            QStringLiteral("teal") },
    };
    return presets;
}

QString customAreaId(const QString &workspaceId, qint64 ms)
{
    // Example: workspace "ws1" at ms 1700 gives "area_ws1_custom_1700". Two calls with the same
    // workspace and millisecond give the same id.
    return QStringLiteral("area_%1_custom_%2").arg(workspaceId).arg(ms);
}

model::Area newArea(const QString &workspaceId, qint64 ms, const QString &name, const QString &description,
    const QString &color)
{
    model::Area area;
    area.id = customAreaId(workspaceId, ms);
    area.workspaceId = workspaceId;
    area.name = name.trimmed();
    area.description = description.trimmed();
    // The colour key is stored exactly as given, neither trimmed nor checked against the palette.
    area.color = color;
    area.isDefault = false;
    return area;
}

QColor timelineBarColor(const QString &areaColorKey)
{
    static const QHash<QString, QColor> colors {
        { QStringLiteral("blue"), QColor(0x4A, 0x6F, 0xA5) },
        { QStringLiteral("violet"), QColor(0x7A, 0x5A, 0x3A) },
        { QStringLiteral("emerald"), QColor(0x10, 0xb9, 0x81) },
        { QStringLiteral("amber"), QColor(0xf5, 0x9e, 0x0b) },
        { QStringLiteral("rose"), QColor(0xB7, 0x48, 0x48) },
        { QStringLiteral("sky"), QColor(0x4A, 0x6F, 0xA5) },
    };
    // Keys missing from this table, such as the presets' "teal" and "slate", get the fallback
    // grey.
    return colors.value(areaColorKey, QColor(0x6b, 0x72, 0x80));
}

AreaChips areaChips(const QStringList &areaIds, const QList<model::Area> &areas, int shown)
{
    AreaChips chips;
    // Chips follow the order of areaIds, and each id is found by a linear search of areas.
    for (const QString &id : areaIds) {
        const auto found
            = std::find_if(areas.begin(), areas.end(), [&](const model::Area &a) { return a.id == id; });
        // Unknown ids are skipped before counting, so they add neither a chip nor to more.
        // Example: ids a, x, b, c with x unknown and shown 2 give chips a and b, and more 1.
        if (found == areas.end())
            continue;
        // When shown is 0 or below, every known area goes to more, and an id listed twice counts
        // twice.
        if (chips.shown.size() < shown)
            chips.shown.append(*found);
        else
            ++chips.more;
    }
    return chips;
}

} // namespace tw::projects
