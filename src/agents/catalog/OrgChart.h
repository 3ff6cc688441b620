#pragma once

#include "model/records/Agent.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace tw::agents {

// The org chart of the agent directory: one column per department, one row per seniority
// level, at most one agent per cell.

enum class OrgLevel { Strategy, Management, Execution };
inline constexpr int orgLevelCount = 3;

// The departments in column order.
const QStringList &orgDepartments();
// "Strategy", "Management", "Execution".
QString orgLevelLabel(OrgLevel level);

// The last space-separated word of a role ("Marketing Director" gives "Director").
QString roleLastWord(const QString &role);
// "Director" or "Strategist" give Strategy, "Manager" gives Management, any other word Execution.
OrgLevel orgLevelForRole(const QString &role);

struct OrgChart {
    struct Column {
        QString department;
        QString colorKey; // of the department's first catalog agent, "blue" without one
        // Per level, the index of the agent in the catalog list, -1 for an empty cell.
        std::array<int, orgLevelCount> cells { -1, -1, -1 };
    };
    QList<Column> columns; // every department, in column order
};

// Places the catalog's agents. When two agents fall into one cell the later one in catalog
// order wins; agents of other departments are left out.
OrgChart placeAgents(const QList<model::CatalogAgent> &catalog);

// The colours of a department's column.
struct OrgColors {
    QColor headerTint;
    QColor headerText;
    QColor headerBorder;
    QColor dot;
    QColor cellTint;
};
// The colours of `colorKey` ("blue", "orange", "emerald", "violet", "rose", "amber") for the
// light or dark theme; any other key is drawn as blue.
OrgColors orgColors(const QString &colorKey, bool dark);

} // namespace tw::agents
