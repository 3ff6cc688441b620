/*
 * Flattens the placed org chart into one list of grid cells, read row by row with columns() cells
 * per row. Row 0 is the corner, then one header per department. Each later row is one seniority
 * level: its label cell, then one cell per department. placeAgents builds the layout from the
 * catalog, and cells name agents by index into the stored catalog. The dark flag picks the colour
 * set, and changing it refreshes every cell.
 */
#include "agents/views/OrgChartModel.h"

namespace tw::agents {

OrgChartModel::OrgChartModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_chart(placeAgents({}))
{
}

void OrgChartModel::setDark(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    emit darkChanged();
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1));
}

void OrgChartModel::setCatalog(const QList<model::CatalogAgent> &catalog)
{
    beginResetModel();
    m_catalog = catalog;
    // m_chart holds indices into m_catalog, so both are replaced together inside the reset.
    m_chart = placeAgents(m_catalog);
    endResetModel();
}

int OrgChartModel::rowCount(const QModelIndex &parent) const
{
    // The count does not depend on the catalog: with 4 departments and 3 levels it is 5 × 4 = 20
    // cells.
    return parent.isValid() ? 0 : columns() * (orgLevelCount + 1);
}

QVariant OrgChartModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // With 5 columns, row 7 gives gridRow 1 and gridColumn 2: the second department's cell on the
    // first level.
    const int gridRow = index.row() / columns();
    const int gridColumn = index.row() % columns();
    const bool isHeaderRow = gridRow == 0;
    const bool isLabelColumn = gridColumn == 0;
    if (isHeaderRow && isLabelColumn)
        return role == KindRole ? QVariant(QStringLiteral("corner")) : QVariant();
    if (isLabelColumn) {
        if (role == KindRole)
            return QStringLiteral("level");
        return role == TextRole ? QVariant(orgLevelLabel(OrgLevel(gridRow - 1))) : QVariant();
    }
    // The column index is shifted by one past the label column; the colour roles below are
    // answered for header and agent cells alike, before the kind is known.
    const OrgChart::Column &column = m_chart.columns.at(gridColumn - 1);
    const OrgColors colors = orgColors(column.colorKey, m_dark);
    switch (role) {
    case CellTintRole:
        return colors.cellTint;
    case DotRole:
        return colors.dot;
    case HeaderTintRole:
        return colors.headerTint;
    case HeaderTextRole:
        return colors.headerText;
    case HeaderBorderRole:
        return colors.headerBorder;
    default:
        break;
    }
    if (isHeaderRow) {
        if (role == KindRole)
            return QStringLiteral("header");
        return role == TextRole ? QVariant(column.department) : QVariant();
    }
    const int agentIndex = column.cells[size_t(gridRow - 1)];
    if (agentIndex < 0)
        return role == KindRole ? QVariant(QStringLiteral("empty")) : QVariant();
    const model::CatalogAgent &agent = m_catalog.at(agentIndex);
    switch (role) {
    case KindRole:
        return QStringLiteral("agent");
    case TextRole:
        return agent.name;
    case InitialRole:
        return agent.name.left(1).toUpper();
    case RoleWordRole:
        return roleLastWord(agent.role);
    case FirstSkillRole:
        return agent.skills.isEmpty() ? QString() : agent.skills.first().name;
    case SlugRole:
        return agent.slug;
    default:
        return {};
    }
}

QHash<int, QByteArray> OrgChartModel::roleNames() const
{
    return { { KindRole, "kind" }, { TextRole, "text" }, { InitialRole, "initial" },
        { RoleWordRole, "roleWord" }, { FirstSkillRole, "firstSkill" }, { SlugRole, "slug" },
        { CellTintRole, "cellTint" }, { DotRole, "dot" }, { HeaderTintRole, "headerTint" },
        { HeaderTextRole, "headerText" }, { HeaderBorderRole, "headerBorder" } };
}

} // namespace tw::agents
