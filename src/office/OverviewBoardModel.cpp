/*
 * Keeps the overview board's lanes in step with the stores. setStores connects every task, run,
 * project, area and workspace signal to scheduleRefresh, which folds a burst of changes into one
 * refresh on the next event-loop turn. refresh copies the stores into a BoardFacts, rebuilds the
 * lanes with boardLanes for the current grouping, indexes each lane's task ids for laneHasTask,
 * and updates the top-bar counts. publish then turns each lane into one row of m_lanes, counting
 * its tasks per board status by looking each one up in the task store. Collapse state is kept by
 * lane id in m_collapsed and read only by publish, so toggling lanes never re-reads the stores.
 */
#include "office/OverviewBoardModel.h"

#include <QTimer>

namespace tw::office {

OverviewBoardModel::OverviewBoardModel(QObject *parent)
    : QObject(parent)
    , m_lanes({ "laneId", "label", "collapsed", "activeText", "countText", "statusCounts", "taskCount" })
{
}

void OverviewBoardModel::setStores(stores::Stores *stores)
{
    if (m_stores == stores)
        return;
    if (m_stores) {
        // disconnect(this) drops every connection from the old store to this model, so a replaced
        // Stores can no longer trigger refreshes.
        m_stores->tasks().disconnect(this);
        m_stores->runs().disconnect(this);
        m_stores->projects().disconnect(this);
        m_stores->workspaces().disconnect(this);
    }
    m_stores = stores;
    if (m_stores) {
        // One slot serves every signal; their arguments are ignored because any change rebuilds
        // the whole board.
        const auto later = [this] { scheduleRefresh(); };
        auto *tasks = &m_stores->tasks();
        connect(tasks, &stores::TaskStore::tasksReset, this, later);
        connect(tasks, &stores::TaskStore::taskAdded, this, later);
        connect(tasks, &stores::TaskStore::taskChanged, this, later);
        connect(tasks, &stores::TaskStore::taskRemoved, this, later);
        auto *runs = &m_stores->runs();
        connect(runs, &stores::RunStore::runsReset, this, later);
        connect(runs, &stores::RunStore::runAdded, this, later);
        connect(runs, &stores::RunStore::runChanged, this, later);
        connect(runs, &stores::RunStore::runRemoved, this, later);
        auto *projects = &m_stores->projects();
        connect(projects, &stores::ProjectStore::projectsReset, this, later);
        connect(projects, &stores::ProjectStore::projectAdded, this, later);
        connect(projects, &stores::ProjectStore::projectChanged, this, later);
        connect(projects, &stores::ProjectStore::projectRemoved, this, later);
        connect(projects, &stores::ProjectStore::areasReset, this, later);
        connect(projects, &stores::ProjectStore::areaAdded, this, later);
        connect(projects, &stores::ProjectStore::areaChanged, this, later);
        connect(projects, &stores::ProjectStore::areaRemoved, this, later);
        connect(&m_stores->workspaces(), &stores::WorkspaceStore::activeWorkspaceChanged, this, later);
    }
    // Runs with a null Stores too: the default, empty BoardFacts gives a board with no lanes and
    // zero counts.
    refresh();
    emit inputsChanged();
}

void OverviewBoardModel::setView(const QString &view)
{
    if (m_view == view)
        return;
    m_view = view;
    emit viewChanged();
}

QString OverviewBoardModel::grouping() const
{
    return m_grouping == Grouping::Area ? QStringLiteral("area") : QStringLiteral("project");
}

void OverviewBoardModel::setGrouping(const QString &grouping)
{
    // Any value other than "area", including an unknown one, selects project grouping.
    const Grouping next = grouping == QLatin1String("area") ? Grouping::Area : Grouping::Project;
    if (m_grouping == next)
        return;
    m_grouping = next;
    // refresh ends in publish, which emits lanesChanged, the notify signal of the grouping
    // property.
    refresh();
}

QString OverviewBoardModel::noLanesText() const
{
    return m_current.isEmpty() ? office::noLanesText(m_grouping) : QString();
}

QString OverviewBoardModel::collapseAllText() const
{
    // One open lane is enough for "Collapse all"; with no lanes at all the text is "Expand all".
    for (const Lane &lane : m_current) {
        if (!m_collapsed.contains(lane.id))
            return QStringLiteral("Collapse all");
    }
    return QStringLiteral("Expand all");
}

QStringList OverviewBoardModel::statuses() const
{
    QStringList out;
    for (const model::TaskStatus &status : boardStatuses())
        out.append(status.text());
    return out;
}

QStringList OverviewBoardModel::statusLabels() const
{
    QStringList out;
    for (const model::TaskStatus &status : boardStatuses())
        out.append(model::taskStatusLabel(status));
    return out;
}

bool OverviewBoardModel::laneHasTask(const QString &laneId, const QString &taskId) const
{
    const auto lane = m_laneTasks.constFind(laneId);
    return lane != m_laneTasks.constEnd() && lane->contains(taskId);
}

void OverviewBoardModel::toggleLane(const QString &laneId)
{
    // remove reports whether the id was there, so a collapsed lane opens and an open one collapses
    // in one step. Ids of lanes not shown now stay in the set.
    if (!m_collapsed.remove(laneId))
        m_collapsed.insert(laneId);
    publish();
}

void OverviewBoardModel::toggleAll()
{
    // Decided once before the loop, because the loop itself changes which lanes are collapsed.
    const bool anyOpen = collapseAllText() == QLatin1String("Collapse all");
    for (const Lane &lane : m_current) {
        if (anyOpen)
            m_collapsed.insert(lane.id);
        else
            m_collapsed.remove(lane.id);
    }
    publish();
}

void OverviewBoardModel::scheduleRefresh()
{
    // A refresh already queued covers this change as well, so a burst of signals costs one
    // rebuild.
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        // A direct refresh() in the meantime clears the flag, which turns the queued call into a
        // no-op. Using this as the timer's context drops the call if the model is destroyed first.
        if (m_refreshQueued)
            refresh();
    });
}

void OverviewBoardModel::refresh()
{
    m_refreshQueued = false;
    BoardFacts facts;
    if (m_stores) {
        facts.workspaceId = m_stores->workspaces().activeWorkspaceId();
        facts.projects = m_stores->projects().projects();
        facts.areas = m_stores->projects().areas();
        facts.runs = m_stores->runs().runs();
        facts.tasks = m_stores->tasks().tasks();
    }
    m_current = boardLanes(facts, m_grouping);
    // Rebuilt from scratch so lanes that disappeared leave no stale task sets behind.
    m_laneTasks.clear();
    for (const Lane &lane : m_current)
        m_laneTasks.insert(lane.id, QSet<QString>(lane.taskIds.cbegin(), lane.taskIds.cend()));
    const int active = activeTaskCount(facts.tasks);
    const int total = totalTaskCount(facts.tasks);
    // countsChanged fires only when either number actually moved.
    if (active != m_active || total != m_total) {
        m_active = active;
        m_total = total;
        emit countsChanged();
    }
    publish();
}

void OverviewBoardModel::publish()
{
    QList<QVariantList> rows;
    const QList<model::TaskStatus> &columns = boardStatuses();
    for (const Lane &lane : m_current) {
        QVariantList counts(columns.size(), 0);
        int working = 0;
        for (const QString &id : lane.taskIds) {
            // A lane's id may no longer be in the task store, since publish also runs on toggles
            // between refreshes; such ids are skipped here but still count in the lane's task
            // total.
            const model::Task *task = m_stores ? m_stores->tasks().findById(id) : nullptr;
            if (!task)
                continue;
            // The comparison adds 0 or 1, so tasks in progress or in review both count as working.
            working
                += task->status == model::TaskStatus::InProgress || task->status == model::TaskStatus::Review;
            // indexOf gives -1 for a status that is not a board column; that task then counts in
            // taskCount but in no column.
            const qsizetype column = columns.indexOf(model::TaskStatus(task->status.value()));
            if (column >= 0)
                counts[column] = counts.at(column).toInt() + 1;
        }
        rows.append({ lane.id, lane.label, m_collapsed.contains(lane.id), office::activeText(working),
            taskCountText(int(lane.taskIds.size())), counts, int(lane.taskIds.size()) });
    }
    // With the same number of lanes, only values that differ are announced; a different count
    // resets the list.
    m_lanes.setRows(rows);
    emit lanesChanged();
}

} // namespace tw::office
