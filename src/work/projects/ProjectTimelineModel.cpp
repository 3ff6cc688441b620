/*
 * Backs the projects timeline and its month header. arrange orders rows by start date.
 * rowsGathered recomputes the shared range, the "Today" line and the header months from every
 * row's dates, then signals geometryChanged. data places each project's bar within that range,
 * derives its colours, completed width, label and tooltip, and marks bars cut off at either edge.
 */
#include "work/projects/ProjectTimelineModel.h"

#include "work/projects/AreaPresets.h"
#include "work/projects/ProjectOrder.h"

namespace tw::projects {

namespace {

TimelineDates datesOf(const model::Project &project)
{
    return { parseProjectDate(project.startDate), parseProjectDate(project.dueDate) };
}

QColor withAlpha(QColor color, qreal alpha)
{
    // Unlike the list's fading, this sets an absolute alpha, so every bar body has the same
    // translucency whatever the source colour's alpha.
    color.setAlphaF(alpha);
    return color;
}

} // namespace

void TimelineMonthModel::setMonths(const QList<TimelineMonth> &months)
{
    // An unchanged month list skips the reset, so the header keeps its delegates when rows are
    // regathered without moving the range.
    if (months == m_months)
        return;
    beginResetModel();
    m_months = months;
    endResetModel();
}

QVariant TimelineMonthModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_months.size())
        return {};
    const TimelineMonth &month = m_months.at(index.row());
    switch (role) {
    case XRole:
        return month.x;
    case WidthRole:
        return month.width;
    case LabelRole:
        return month.label;
    case CurrentRole:
        return month.current;
    }
    return {};
}

QHash<int, QByteArray> TimelineMonthModel::roleNames() const
{
    return { { XRole, "monthX" }, { WidthRole, "monthWidth" }, { LabelRole, "label" },
        { CurrentRole, "current" } };
}

ProjectTimelineModel::ProjectTimelineModel(QObject *parent)
    : ProjectSourceModel(parent)
{
    // Run once here so the range, "Today" line and months are valid before any stores are set,
    // spanning the default months around today.
    rowsGathered();
}

QDateTime ProjectTimelineModel::now() const
{
    return stores() ? QDateTime::fromMSecsSinceEpoch(stores()->clock().nowMs())
                    : QDateTime::currentDateTime();
}

void ProjectTimelineModel::arrange(QList<ProjectFacts> &rows) const
{
    QList<TimelineDates> dates;
    dates.reserve(rows.size());
    for (const ProjectFacts &row : rows)
        dates.append(datesOf(row.project));
    QList<ProjectFacts> ordered;
    ordered.reserve(rows.size());
    // The rows are moved out in the order of the returned indexes, so each original row appears
    // exactly once.
    for (int i : timelineRowOrder(dates))
        ordered.append(std::move(rows[i]));
    rows = std::move(ordered);
}

void ProjectTimelineModel::rowsGathered()
{
    // The range depends on every row's dates, so it is recomputed over the whole set after each
    // gather.
    QList<TimelineDates> dates;
    for (const ProjectFacts &row : rows())
        dates.append(datesOf(row.project));
    const QDateTime at = now();
    m_range = timelineRange(at.date(), dates);
    m_todayX = todayLineX(m_range, at);
    m_months.setMonths(timelineMonths(m_range, at.date()));
    emit geometryChanged();
}

QVariant ProjectTimelineModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const ProjectFacts &row = rows().at(index.row());
    const model::Project &project = row.project;
    const TimelineDates dates = datesOf(project);
    const auto bar = timelineBar(dates, m_range);
    // The percent is rounded to whole numbers: 1 of 3 tasks gives 33.
    const int percent = completedPercent(row.completedTasks, row.tasks);
    const QColor color = timelineBarColor(areaColorKey(project));
    switch (role) {
    case ProjectIdRole:
        return project.id;
    case NameRole:
        return project.name;
    case StatusLabelRole:
        return model::projectStatusListLabel(project.status);
    case StatusColorRole:
        return statusColor(project.status);
    case AreaColorRole:
        return areaColor(project);
    case HasBarRole:
        return bar.has_value();
    case BarXRole:
        return bar ? bar->x : 0;
    case BarWidthRole:
        return bar ? bar->width : 0;
    case BarYRole:
        return bar ? bar->y : 0;
    case BarColorRole:
        return color;
    case BarFillColorRole: {
        // A body is drawn fainter only for an active project whose due day is already past; a
        // project due today is not overdue.
        const bool overdue = dates.due && *dates.due < now().date()
            && project.status.value() == model::ProjectStatus::Active;
        return withAlpha(color, overdue ? 0.10 : 0.15);
    }
    case BarDoneColorRole:
        return withAlpha(color, 0.55);
    case DoneWidthRole:
        // Integer arithmetic: a 120 px bar at 33% gets a done width of 39 px.
        return bar ? bar->width * percent / 100 : 0;
    case BarLabelRole:
        // Projects without a bar get no label, but still get a tooltip below.
        return bar ? timelineBarLabel(project.name, percent, bar->width) : QString();
    case ToolTipRole:
        return timelineBarToolTip(project.name, dates, percent);
    case ClippedStartRole:
        return bar && bar->clippedStart;
    case ClippedEndRole:
        return bar && bar->clippedEnd;
    }
    return {};
}

QHash<int, QByteArray> ProjectTimelineModel::roleNames() const
{
    return {
        { ProjectIdRole, "projectId" },
        { NameRole, "name" },
        { StatusLabelRole, "statusLabel" },
        { StatusColorRole, "statusColor" },
        { AreaColorRole, "areaColor" },
        { HasBarRole, "hasBar" },
        { BarXRole, "barX" },
        { BarWidthRole, "barWidth" },
        { BarYRole, "barY" },
        { BarColorRole, "barColor" },
        { BarFillColorRole, "barFillColor" },
        { BarDoneColorRole, "barDoneColor" },
        { DoneWidthRole, "doneWidth" },
        { BarLabelRole, "barLabel" },
        { ToolTipRole, "toolTip" },
        { ClippedStartRole, "clippedStart" },
        { ClippedEndRole, "clippedEnd" },
    };
}

} // namespace tw::projects
