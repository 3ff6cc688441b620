/*
 * Builds the agent directory's org chart and its colours. placeAgents makes one column per fixed
 * department and puts each catalog agent in the row chosen by its role's last word, storing
 * catalog indexes rather than the agents themselves. orgColors turns a column's colour key into
 * theme-dependent tints of one base hue.
 */
#include "agents/catalog/OrgChart.h"

#include <QHash>

namespace tw::agents {

const QStringList &orgDepartments()
{
    static const QStringList departments { QStringLiteral("Marketing"), QStringLiteral("Operations"),
        QStringLiteral("Finance"), QStringLiteral("Design"), QStringLiteral("Product"),
        QStringLiteral("Business Analyst") };
    return departments;
}

QString orgLevelLabel(OrgLevel level)
{
    switch (level) {
    case OrgLevel::Strategy:
        return QStringLiteral("Strategy");
    case OrgLevel::Management:
        return QStringLiteral("Management");
    case OrgLevel::Execution:
        // Execution falls through to the return below, which also covers any value outside the
        // enum.
        break;
    }
    return QStringLiteral("Execution");
}

QString roleLastWord(const QString &role)
{
    // Runs of spaces are skipped, so "Marketing  Director " gives "Director"; an empty or
    // all-space role gives an empty word, which orgLevelForRole places under Execution.
    const QStringList words = role.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.isEmpty() ? QString() : words.last();
}

OrgLevel orgLevelForRole(const QString &role)
{
    const QString word = roleLastWord(role);
    // The comparisons are exact and case-sensitive: "Art director" ends in "director" and lands in
    // Execution.
    if (word == QLatin1String("Director") || word == QLatin1String("Strategist"))
        return OrgLevel::Strategy;
    if (word == QLatin1String("Manager"))
        return OrgLevel::Management;
    return OrgLevel::Execution;
}

OrgChart placeAgents(const QList<model::CatalogAgent> &catalog)
{
    OrgChart chart;
    QHash<QString, int> columnOf;
    for (const QString &department : orgDepartments()) {
        columnOf.insert(department, int(chart.columns.size()));
        chart.columns.append({ department, QString(), { -1, -1, -1 } });
    }
    for (int i = 0; i < catalog.size(); ++i) {
        const model::CatalogAgent &agent = catalog.at(i);
        // Departments are matched by exact name; agents of any other area are left off the chart.
        const auto found = columnOf.constFind(agent.areaName);
        if (found == columnOf.cend())
            continue;
        OrgChart::Column &column = chart.columns[*found];
        // The colour comes from the first agent in catalog order with a non-empty area colour,
        // even if a later agent takes that agent's cell.
        if (column.colorKey.isEmpty())
            column.colorKey = agent.areaColor;
        // The enum's order gives the row index: Strategy 0, Management 1, Execution 2.
        column.cells[size_t(orgLevelForRole(agent.role))] = i; // a later agent takes the cell
    }
    for (auto &column : chart.columns)
        if (column.colorKey.isEmpty())
            column.colorKey = QStringLiteral("blue");
    return chart;
}

namespace {

struct Hue {
    QColor base; // dot, and the source of the tints
    QColor lightText;
    QColor darkText;
};

const Hue &hueOf(const QString &key)
{
    static const QHash<QString, Hue> hues {
        { QStringLiteral("blue"), { QColor(0x3B82F6), QColor(0x1D4ED8), QColor(0x93C5FD) } },
        { QStringLiteral("orange"), { QColor(0xF97316), QColor(0xC2410C), QColor(0xFDBA74) } },
        { QStringLiteral("emerald"), { QColor(0x10B981), QColor(0x047857), QColor(0x6EE7B7) } },
        { QStringLiteral("violet"), { QColor(0x8B5CF6), QColor(0x6D28D9), QColor(0xC4B5FD) } },
        { QStringLiteral("rose"), { QColor(0xF43F5E), QColor(0xBE123C), QColor(0xFDA4AF) } },
        { QStringLiteral("amber"), { QColor(0xF59E0B), QColor(0xB45309), QColor(0xFCD34D) } },
    };
    const auto found = hues.constFind(key);
    // Unknown keys fall back to blue, so every key yields a hue.
    return found != hues.cend() ? *found : *hues.constFind(QStringLiteral("blue"));
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

OrgColors orgColors(const QString &colorKey, bool dark)
{
    const Hue &hue = hueOf(colorKey);
    // The dark theme uses stronger alphas: header tint 0.18 against 0.12, border 0.45 against
    // 0.35, cell tint 0.10 against 0.06. The dot is the base colour at full opacity in both
    // themes.
    return OrgColors {
        withAlpha(hue.base, dark ? 0.18 : 0.12),
        dark ? hue.darkText : hue.lightText,
        withAlpha(hue.base, dark ? 0.45 : 0.35),
        hue.base,
        withAlpha(hue.base, dark ? 0.10 : 0.06),
    };
}

} // namespace tw::agents
