/*
 * Backs the task page: its scalar properties read the task and its run, project, parent and people
 * from the stores on each call, while refresh rebuilds four choice lists (statuses, areas,
 * dependencies, runs) and emits changed. follow subscribes to the stores so that task, run,
 * project, agent and workspace changes lead to refresh, and a subtask-only change just emits
 * changed. Every edit builds a TaskChanges and hands it to the task store.
 */
#include "work/tasks/TaskPageModel.h"

#include "work/tasks/TaskFacts.h"
#include "work/tasks/TaskLookups.h"

namespace tw::tasks {

using model::TaskStatus;

TaskPageModel::TaskPageModel(QObject *parent)
    : QObject(parent)
{
}

void TaskPageModel::setStores(stores::Stores *stores)
{
    if (m_stores == stores)
        return;
    if (m_stores) {
        // The connections were made on each sub-store, so each one is disconnected; otherwise the
        // old stores would keep refreshing this page.
        m_stores->tasks().disconnect(this);
        m_stores->runs().disconnect(this);
        m_stores->projects().disconnect(this);
        m_stores->agents().disconnect(this);
        m_stores->workspaces().disconnect(this);
    }
    m_stores = stores;
    follow();
    // Refresh runs even when the new stores pointer is null, which empties all four lists.
    refresh();
}

void TaskPageModel::setTaskId(const QString &taskId)
{
    if (m_taskId == taskId)
        return;
    m_taskId = taskId;
    refresh();
}

void TaskPageModel::follow()
{
    if (!m_stores)
        return;
    stores::TaskStore *tasks = &m_stores->tasks();
    connect(tasks, &stores::TaskStore::taskChanged, this, &TaskPageModel::onTaskEvent);
    connect(tasks, &stores::TaskStore::taskAdded, this, &TaskPageModel::onTaskEvent);
    connect(tasks, &stores::TaskStore::taskRemoved, this, &TaskPageModel::refresh);
    connect(tasks, &stores::TaskStore::tasksReset, this, &TaskPageModel::refresh);
    connect(&m_stores->runs(), &stores::RunStore::changed, this, &TaskPageModel::refresh);
    connect(&m_stores->projects(), &stores::ProjectStore::changed, this, &TaskPageModel::refresh);
    connect(&m_stores->agents(), &stores::AgentStore::agentsReset, this, &TaskPageModel::refresh);
    connect(&m_stores->workspaces(), &stores::WorkspaceStore::membersReset, this, &TaskPageModel::refresh);
    // The active workspace matters because the area list falls back to that workspace's areas.
    connect(&m_stores->workspaces(), &stores::WorkspaceStore::activeWorkspaceChanged, this,
        &TaskPageModel::refresh);
}

void TaskPageModel::onTaskEvent(const QString &id)
{
    // The task, its subtasks (the count) and the tasks it depends on (their dots) show here.
    const model::Task *t = task();
    // A change to the task or to a task it depends on alters the choice rows, so it gets a full
    // refresh; a subtask changes only counts, so emitting changed is enough.
    if (id == m_taskId || (t && t->dependsOn.contains(id))) {
        refresh();
        return;
    }
    const model::Task *other = m_stores->tasks().findById(id);
    if (other && other->parentTaskId == m_taskId)
        emit changed();
}

const model::Task *TaskPageModel::task() const
{
    return m_stores && !m_taskId.isEmpty() ? m_stores->tasks().findById(m_taskId) : nullptr;
}

const model::FlowRun *TaskPageModel::run() const
{
    const model::Task *t = task();
    return t && !t->workflowRunId.isEmpty() ? m_stores->runs().findById(t->workflowRunId) : nullptr;
}

void TaskPageModel::refresh()
{
    QList<ChoiceRow> statuses, areas, dependencies, runs;
    // Without a task every list stays empty, and the setRows calls below clear whatever the
    // previous task showed.
    if (const model::Task *t = task()) {
        for (const TaskStatus &status : model::taskStatuses())
            statuses.append({ QStringLiteral("status"), status.text(), model::taskStatusLabel(status), {}, {},
                status.text(), status == t->status });

        // The run's project's areas, or the active workspace's when the project has none.
        const model::FlowRun *r = run();
        const model::Project *project = r ? m_stores->projects().findProject(r->projectId) : nullptr;
        // For example, a run whose project lists no areas, or a personal task with no run, offers
        // every area of the active workspace.
        QStringList areaIds = project ? project->areaIds : QStringList();
        if (areaIds.isEmpty()) {
            const QString workspaceId = m_stores->workspaces().activeWorkspaceId();
            for (const model::Area &area : m_stores->projects().areas())
                if (area.workspaceId == workspaceId)
                    areaIds << area.id;
        }
        for (const QString &areaId : areaIds) {
            // Area ids that no longer resolve are dropped instead of shown as blank rows.
            if (const model::Area *area = m_stores->projects().findArea(areaId))
                areas.append({ QStringLiteral("area"), area->id, area->name, {}, {}, area->color,
                    t->areaId == area->id });
        }

        for (const QString &dependencyId : t->dependsOn) {
            // Dependencies missing from the store are left out; each row carries the dependency's
            // status text for its dot.
            if (const model::Task *d = m_stores->tasks().findById(dependencyId))
                dependencies.append({ QStringLiteral("task"), d->id, d->title, {}, {},
                    TaskStatus(d->status.value()).text() });
        }

        // Every run in the store is listed, labelled "Project / Run", or the bare run name when
        // its project is gone; none is marked as selected.
        for (const model::FlowRun &candidate : m_stores->runs().runs()) {
            const model::Project *p = m_stores->projects().findProject(candidate.projectId);
            runs.append({ QStringLiteral("run"), candidate.id,
                p ? p->name + QStringLiteral(" / ") + candidate.name : candidate.name, {}, {}, {}, false });
        }
    }
    m_statuses.setRows(statuses);
    m_areas.setRows(areas);
    m_dependencies.setRows(dependencies);
    m_runs.setRows(runs);
    emit changed();
}

bool TaskPageModel::isPersonal() const
{
    const model::Task *t = task();
    return t && t->isPersonal;
}

QString TaskPageModel::projectId() const
{
    const model::FlowRun *r = run();
    // Empty when the run's project cannot be found, even though the run still holds a project id.
    return r && m_stores->projects().findProject(r->projectId) ? r->projectId : QString();
}

QString TaskPageModel::projectName() const
{
    const model::FlowRun *r = run();
    const model::Project *p = r ? m_stores->projects().findProject(r->projectId) : nullptr;
    return p ? p->name : QString();
}

QString TaskPageModel::runId() const
{
    const model::FlowRun *r = run();
    return r ? r->id : QString();
}

QString TaskPageModel::runName() const
{
    const model::FlowRun *r = run();
    return r ? r->name : QString();
}

QString TaskPageModel::parentId() const
{
    const model::Task *t = task();
    // Empty when the parent id points at a task no longer in the store, so a dangling parent reads
    // as none.
    return t && t->parentTaskId && m_stores->tasks().findById(*t->parentTaskId) ? *t->parentTaskId
                                                                                : QString();
}

QString TaskPageModel::parentTitle() const
{
    const model::Task *t = task();
    const model::Task *parent = t && t->parentTaskId ? m_stores->tasks().findById(*t->parentTaskId) : nullptr;
    return parent ? parent->title : QString();
}

QString TaskPageModel::description() const
{
    const model::Task *t = task();
    return t ? t->description : QString();
}

QString TaskPageModel::output() const
{
    const model::Task *t = task();
    return t ? t->output.value_or(QString()) : QString();
}

QString TaskPageModel::status() const
{
    const model::Task *t = task();
    return t ? TaskStatus(t->status.value()).text() : QString();
}

QString TaskPageModel::statusLabel() const
{
    const model::Task *t = task();
    return t ? model::taskStatusLabel(t->status) : QString();
}

QString TaskPageModel::priority() const
{
    const model::Task *t = task();
    return t ? model::TaskPriority(t->priority.value()).text() : QString();
}

QString TaskPageModel::subtaskProgress() const
{
    if (!task())
        return {};
    const SubtaskCount count = countSubtasks(*m_stores, m_taskId);
    return tasks::subtaskProgress(count.completed, count.total);
}

bool TaskPageModel::assigned() const
{
    const model::Task *t = task();
    return t && assigneeOf(*m_stores, *t).has_value();
}

bool TaskPageModel::assigneeIsAgent() const
{
    const model::Task *t = task();
    const auto who = t ? assigneeOf(*m_stores, *t) : std::nullopt;
    return who && who->agent;
}

QString TaskPageModel::assigneeName() const
{
    const model::Task *t = task();
    const auto who = t ? assigneeOf(*m_stores, *t) : std::nullopt;
    return who ? who->name : QString();
}

QString TaskPageModel::assigneeInitials() const
{
    const model::Task *t = task();
    const auto who = t ? assigneeOf(*m_stores, *t) : std::nullopt;
    return who ? who->initials : QString();
}

QString TaskPageModel::skillName() const
{
    const model::Task *t = task();
    if (!t || !t->isAgentTask() || !t->assigneeId || !t->skillId)
        return {};
    const auto skill = m_stores->agents().findSkill(*t->assigneeId, *t->skillId);
    // A skill missing from the agent's catalog shows its raw id rather than nothing.
    return skill ? skill->name : *t->skillId;
}

bool TaskPageModel::requiresReview() const
{
    const model::Task *t = task();
    return t && t->requiresReview;
}

QString TaskPageModel::reviewerName() const
{
    const model::Task *t = task();
    const auto name = t && t->reviewerId ? personName(*m_stores, *t->reviewerId) : std::nullopt;
    // Also shown when there is no task and for a reviewer id that names nobody known.
    return name ? *name : QStringLiteral("No reviewer set");
}

QString TaskPageModel::createdText() const
{
    const model::Task *t = task();
    return t ? createdDate(t->createdAt) : QString();
}

void TaskPageModel::update(const stores::TaskChanges &changes)
{
    // Every edit goes through here, so none of them writes once the task has gone.
    if (task())
        m_stores->tasks().updateTask(m_taskId, changes);
}

void TaskPageModel::setDescription(const QString &text)
{
    const model::Task *t = task();
    // An unchanged text writes nothing, so committing the same field again does not touch the
    // store.
    if (!t || t->description == text)
        return;
    stores::TaskChanges changes;
    changes.description = text;
    update(changes);
}

void TaskPageModel::setOutput(const QString &markdown)
{
    const model::Task *t = task();
    if (!t || t->output.value_or(QString()) == markdown)
        return;
    stores::TaskChanges changes;
    changes.output = markdown;
    update(changes);
}

void TaskPageModel::setStatus(const QString &status)
{
    stores::TaskChanges changes;
    changes.status = TaskStatus::fromText(status);
    update(changes);
}

void TaskPageModel::setPriority(const QString &priority)
{
    stores::TaskChanges changes;
    changes.priority = model::TaskPriority::fromText(priority);
    update(changes);
}

void TaskPageModel::toggleArea(const QString &areaId)
{
    const model::Task *t = task();
    if (!t)
        return;
    stores::TaskChanges changes;
    // Choosing the area the task already has sends an engaged but empty area, so a second click on
    // the same area takes it off.
    if (t->areaId == areaId)
        changes.areaId.emplace();
    else
        changes.areaId = areaId;
    update(changes);
}

QString TaskPageModel::addSubtask(const QString &title)
{
    const model::Task *parent = task();
    const QString trimmed = title.trimmed();
    // Without a task, or with a title that is blank after trimming, nothing is added and "" is
    // returned.
    if (!parent || trimmed.isEmpty())
        return {};
    // Ids are the creation time; two subtasks added within one millisecond take the next free one.
    qint64 ms = m_stores->clock().nowMs();
    // Example: at 1700 ms with task-1700 taken, the loop moves on to task-1701 and uses it if that
    // one is free.
    while (m_stores->tasks().findById(QStringLiteral("task-%1").arg(ms)))
        ++ms;
    model::Task subtask;
    subtask.id = QStringLiteral("task-%1").arg(ms);
    // The subtask inherits the parent's run, personal flag and area, so it shows in the same place
    // as its parent.
    subtask.workflowRunId = parent->workflowRunId;
    subtask.parentTaskId = parent->id;
    subtask.isPersonal = parent->isPersonal;
    subtask.title = trimmed;
    subtask.status = TaskStatus::Pending;
    subtask.priority = model::TaskPriority::Medium;
    // The order is the parent's current subtask count, so with three subtasks the new one gets
    // order 3.
    subtask.order = countSubtasks(*m_stores, parent->id).total;
    subtask.areaId = parent->areaId;
    subtask.createdAt = subtask.updatedAt = m_stores->clock().nowIso();
    m_stores->tasks().addTask(subtask);
    return subtask.id;
}

void TaskPageModel::toggleSubtask(const QString &subtaskId)
{
    const model::Task *subtask = m_stores ? m_stores->tasks().findById(subtaskId) : nullptr;
    if (!subtask)
        return;
    stores::TaskChanges changes;
    // Any status other than completed, review and cancelled included, becomes completed; completed
    // goes back to pending.
    changes.status = subtask->status == TaskStatus::Completed ? TaskStatus::Pending : TaskStatus::Completed;
    m_stores->tasks().updateTask(subtaskId, changes);
}

void TaskPageModel::moveToRun(const QString &runId)
{
    // A run id that is not in the store is ignored.
    if (!m_stores || !m_stores->runs().findById(runId))
        return;
    stores::TaskChanges changes;
    changes.workflowRunId = runId;
    // Moving to a run also turns a personal task into a flow task.
    changes.isPersonal = false;
    update(changes);
}

} // namespace tw::tasks
