/*
 * Lists the ids of one board column's tasks for QML, selected by project or area, optionally
 * filtered by status, and ordered by each task's order field. It gives its RecordListModel base
 * the store's ids, a per-id test, the accepted ids and a comparison. setStores wires run signals
 * to rebuilds and hands the task signals to followStore.
 */
#include "work/projects/BoardTaskListModel.h"

namespace tw::projects {

BoardTaskListModel::BoardTaskListModel(QObject *parent)
    : RecordListModel(parent)
{
}

void BoardTaskListModel::setStores(stores::Stores *stores)
{
    if (m_stores == stores)
        return;
    if (m_stores)
        m_stores->runs().disconnect(this);
    m_stores = stores;
    if (m_stores) {
        // Which runs belong to the project decides the rows: a run added or removed rebuilds
        // them (a run never changes project). Task changes arrive row by row through followStore.
        for (auto signal : { &stores::RunStore::runAdded, &stores::RunStore::runRemoved })
            connect(&m_stores->runs(), signal, this, [this] {
                // An area-only board never looks at runs, so adding or removing a run rebuilds
                // only a board that has a project.
                if (!m_projectId.isEmpty())
                    rebuild();
            });
        connect(&m_stores->runs(), &stores::RunStore::runsReset, this, &BoardTaskListModel::rebuild);
    }
    // When followStore returns false, the rows are rebuilt here instead.
    if (!followStore(m_tasks, m_stores ? &m_stores->tasks() : nullptr, &stores::TaskStore::taskAdded,
            &stores::TaskStore::taskChanged, &stores::TaskStore::taskRemoved, &stores::TaskStore::tasksReset))
        rebuild();
    emit inputsChanged();
}

void BoardTaskListModel::setProjectId(const QString &projectId)
{
    if (changeInput(m_projectId, projectId))
        emit inputsChanged();
}

void BoardTaskListModel::setAreaId(const QString &areaId)
{
    if (changeInput(m_areaId, areaId))
        emit inputsChanged();
}

void BoardTaskListModel::setStatus(const QString &status)
{
    // The parsed filter is set before changeInput sees the new status text; an empty text means
    // every status passes.
    m_statusFilter = status.isEmpty() ? std::nullopt : std::optional(model::TaskStatus::fromText(status));
    if (changeInput(m_status, status))
        emit inputsChanged();
}

QStringList BoardTaskListModel::allIds() const
{
    return m_tasks ? idsOf(m_tasks->tasks()) : QStringList();
}

bool BoardTaskListModel::accepts(const QString &id) const
{
    const model::Task *task = m_tasks ? m_tasks->findById(id) : nullptr;
    return task && acceptsTask(*task);
}

QStringList BoardTaskListModel::acceptedIds() const
{
    QStringList ids;
    if (!m_tasks)
        return ids;
    for (const model::Task &task : m_tasks->tasks()) {
        // When several tasks share an id, only the one findById returns is listed, so each id
        // appears at most once.
        if (acceptsTask(task) && m_tasks->findById(task.id) == &task)
            ids.append(task.id);
    }
    return ids;
}

bool BoardTaskListModel::runInProject(const QString &runId) const
{
    const model::FlowRun *run = m_stores ? m_stores->runs().findById(runId) : nullptr;
    return run && run->projectId == m_projectId;
}

bool BoardTaskListModel::acceptsTask(const model::Task &task) const
{
    // Neither a project nor an area: an empty board, not every task of the store.
    if (m_projectId.isEmpty() && m_areaId.isEmpty())
        return false;
    if (m_statusFilter && task.status.value() != m_statusFilter->value())
        return false;
    if (!m_areaId.isEmpty() && (task.isPersonal || task.areaId != m_areaId))
        return false;
    // A project board shows top-level tasks only, and only those whose run belongs to the project.
    // With both a project and an area set, a task must pass both tests.
    if (!m_projectId.isEmpty() && (task.parentTaskId || !runInProject(task.workflowRunId)))
        return false;
    return true;
}

bool BoardTaskListModel::lessThan(const QString &a, const QString &b) const
{
    const model::Task *ta = m_tasks->findById(a);
    const model::Task *tb = m_tasks->findById(b);
    // An id whose task is missing never compares as less, on either side.
    return ta && tb && ta->order < tb->order;
}

QVariant BoardTaskListModel::data(const QModelIndex &index, int role) const
{
    // Only role Qt::UserRole + 1, named "id", returns data, so each row carries just its task id.
    if (!index.isValid() || role != Qt::UserRole + 1)
        return {};
    return idAt(index.row());
}

QHash<int, QByteArray> BoardTaskListModel::roleNames() const
{
    return { { Qt::UserRole + 1, "id" } };
}

} // namespace tw::projects
