/*
 * Backs the sortable projects list. arrange orders the gathered rows through the shared project
 * sort, using a case-insensitive numeric collator. sortBy re-sorts in place and keeps persistent
 * indexes on the same projects by matching ids. data derives each visible text and colour on
 * demand: the subtitle and flow labels, area chips, status colours, and due-date label, colour and
 * weight read from the stores' clock.
 */
#include "work/projects/ProjectTableModel.h"

#include "work/projects/AreaPresets.h"
#include "work/projects/ProjectDueDate.h"

#include <QDateTime>

namespace tw::projects {

namespace {

// Maps each sort key to the column name used by sortColumn and accepted by sortBy; a name absent
// here is ignored.
constexpr std::array<std::pair<ProjectSortKey, const char *>, 4> columnNames { {
    { ProjectSortKey::ByName, "name" },
    { ProjectSortKey::ByStatus, "status" },
    { ProjectSortKey::ByFlows, "flows" },
    { ProjectSortKey::ByDue, "due" },
} };

QString flowsText(int flows)
{
    // Singular only at exactly one: 0 gives "0 flows", 1 gives "1 flow".
    return flows == 1 ? QStringLiteral("1 flow") : QStringLiteral("%1 flows").arg(flows);
}

} // namespace

ProjectTableModel::ProjectTableModel(QObject *parent)
    : ProjectSourceModel(parent)
{
    // Names as people read them: "alpha" beside "Alpha", "Item 2" before "Item 10".
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(true);
}

QString ProjectTableModel::sortColumn() const
{
    for (const auto &[key, name] : columnNames) {
        if (key == m_sort.key)
            return QString::fromLatin1(name);
    }
    // Empty when the current key has no column name in the table.
    return {};
}

void ProjectTableModel::sortBy(const QString &column)
{
    for (const auto &[key, name] : columnNames) {
        if (column != QLatin1String(name))
            continue;
        // The sort state decides from its current value what a click on this key produces; this
        // model only records the result.
        m_sort = m_sort.clicked(key);
        // A layout change rather than a reset keeps selection and scroll; persistent indexes must
        // be moved by hand before layoutChanged.
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        const QModelIndexList before = persistentIndexList();
        QStringList idsBefore;
        // Each persistent index is remembered by project id, because arrange moves rows and row
        // numbers stop meaning the same project.
        for (const QModelIndex &index : before)
            idsBefore << projectIdAt(index.row());
        arrange(mutableRows());
        QHash<QString, int> rowOf;
        for (int row = 0; row < count(); ++row)
            rowOf.insert(projectIdAt(row), row);
        for (qsizetype i = 0; i < before.size(); ++i)
            changePersistentIndex(before.at(i), index(rowOf.value(idsBefore.at(i))));
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        emit sortChanged();
        return;
    }
}

// Each row's position is stored as the entry id ("0", "1", …) so the sorted entries can pull the
// full rows back: rows A, B, C sorted to ids "2", "0", "1" become C, A, B.
void ProjectTableModel::arrange(QList<ProjectFacts> &rows) const
{
    QList<ProjectSortEntry> entries;
    entries.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const model::Project &p = rows.at(i).project;
        entries.append(
            { QString::number(i), p.name, p.status, rows.at(i).flows, parseProjectDate(p.dueDate) });
    }
    sortProjects(entries, m_sort, m_collator);
    QList<ProjectFacts> sorted;
    sorted.reserve(rows.size());
    for (const ProjectSortEntry &entry : entries)
        sorted.append(std::move(rows[entry.id.toInt()]));
    // The moved-from originals are discarded; rows now holds only the sorted copies.
    rows = std::move(sorted);
}

QVariant ProjectTableModel::data(const QModelIndex &index, int role) const
{
    // Rows past the end can be asked for while a view is catching up with a reset.
    if (!index.isValid() || index.row() >= count())
        return {};
    const ProjectFacts &row = rows().at(index.row());
    const model::Project &project = row.project;
    switch (role) {
    case ProjectIdRole:
        return project.id;
    case NameRole:
        return project.name;
    case SubtitleRole:
        // With no description, the subtitle falls back to the flow count.
        return project.description.isEmpty() ? flowsText(row.flows) : project.description;
    case FlowsLabelRole:
        return row.flows == 0 ? QStringLiteral("No flows yet") : flowsText(row.flows);
    case AreaColorRole:
        return areaColor(project);
    case AreaChipsRole:
    case MoreAreasRole: {
        const AreaChips chips
            = areaChips(project.areaIds, stores() ? stores()->projects().areas() : QList<model::Area>());
        if (role == MoreAreasRole)
            return chips.more;
        QVariantList values;
        for (const model::Area &area : chips.shown) {
            values << QVariantMap { { QStringLiteral("name"), area.name },
                { QStringLiteral("color"), QColor(model::areaColor(area.color).color) } };
        }
        return values;
    }
    case StatusLabelRole:
        return model::projectStatusListLabel(project.status);
    case StatusColorRole:
        return statusColor(project.status);
    case StatusDotColorRole:
        return statusDotColor(project.status);
    case FlowsRole:
        return row.flows;
    case DueLabelRole:
    case DueColorRole:
    case DueBoldRole: {
        // Without stores, the wall clock stands in for the stores' clock when judging due dates.
        const QDateTime now = stores() ? QDateTime::fromMSecsSinceEpoch(stores()->clock().nowMs())
                                       : QDateTime::currentDateTime();
        const auto due = parseProjectDate(project.dueDate);
        if (role == DueLabelRole)
            return dueLabel(due, now.date());
        const DueTone tone = dueTone(due, project.status, now);
        // Bold marks only overdue; a due-soon date is coloured but not bold.
        if (role == DueBoldRole)
            return tone == DueTone::Overdue;
        if (tone == DueTone::Overdue)
            return QColor(0xB7, 0x48, 0x48);
        return tone == DueTone::Soon ? pausedColor : muted();
    }
    }
    return {};
}

QHash<int, QByteArray> ProjectTableModel::roleNames() const
{
    return {
        { ProjectIdRole, "projectId" },
        { NameRole, "name" },
        { SubtitleRole, "subtitle" },
        { FlowsLabelRole, "flowsLabel" },
        { AreaColorRole, "areaColor" },
        { AreaChipsRole, "areaChips" },
        { MoreAreasRole, "moreAreas" },
        { StatusLabelRole, "statusLabel" },
        { StatusColorRole, "statusColor" },
        { StatusDotColorRole, "statusDotColor" },
        { FlowsRole, "flows" },
        { DueLabelRole, "dueLabel" },
        { DueColorRole, "dueColor" },
        { DueBoldRole, "dueBold" },
    };
}

} // namespace tw::projects
