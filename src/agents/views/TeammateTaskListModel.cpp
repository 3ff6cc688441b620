/*
 * Serves one column of task cards from a list of task ids, looking each id up in the stores on
 * every data request instead of keeping copies of the tasks. setTasks either refreshes every row
 * in place when the same stores and ids come back, or resets the model. data then resolves the
 * task and, depending on the role, its run, project or reviewer.
 */
#include "agents/views/TeammateTaskListModel.h"

#include "model/stores/Stores.h"

namespace tw::agents {

void TeammateTaskListModel::setTasks(stores::Stores *stores, const QStringList &taskIds)
{
    // Identical inputs keep the rows, so the view keeps its place; a dataChanged with no roles
    // tells the view that any role of any row may differ.
    if (m_stores == stores && m_taskIds == taskIds) {
        if (!m_taskIds.isEmpty()) // same cards; their texts may have changed
            emit dataChanged(index(0), index(int(m_taskIds.size()) - 1));
        return;
    }
    beginResetModel();
    m_stores = stores;
    m_taskIds = taskIds;
    endResetModel();
    // Sent on every reset, even when the number of ids stays the same.
    emit countChanged();
}

int TeammateTaskListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_taskIds.size());
}

QVariant TeammateTaskListModel::data(const QModelIndex &index, int role) const
{
    // m_stores is a QPointer, so once the stores are destroyed every row reads as empty.
    if (!index.isValid() || index.row() >= m_taskIds.size() || !m_stores)
        return {};
    const model::Task *task = m_stores->tasks().findById(m_taskIds.at(index.row()));
    // An id that is no longer in the task store gives an empty card.
    if (!task)
        return {};
    switch (role) {
    case TaskIdRole:
        return task->id;
    case TitleRole:
        return task->title;
    case DescriptionRole:
        return task->description;
    case PlaceRole: {
        const model::FlowRun *run = m_stores->runs().findById(task->workflowRunId);
        const model::Project *project = run ? m_stores->projects().findProject(run->projectId) : nullptr;
        QStringList parts;
        if (project)
            parts << project->name;
        // Example: project Alpha and run Nightly give "Alpha / Nightly"; an unknown run id r7
        // gives just "r7", because no project can be found without the run.
        if (!task->workflowRunId.isEmpty())
            parts << (run ? run->name : task->workflowRunId);
        return parts.join(QStringLiteral(" / "));
    }
    case ReviewRole: {
        // Empty unless review is required and a reviewer is set; a reviewer id not found among the
        // workspace users also gives an empty string.
        if (!task->requiresReview || !task->reviewerId)
            return QString();
        const model::WorkspaceUser *reviewer = m_stores->workspaces().findUser(*task->reviewerId);
        return reviewer ? QStringLiteral("Review: %1").arg(reviewer->name) : QString();
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> TeammateTaskListModel::roleNames() const
{
    return { { TaskIdRole, "taskId" }, { TitleRole, "title" }, { DescriptionRole, "description" },
        { PlaceRole, "place" }, { ReviewRole, "review" } };
}

} // namespace tw::agents
