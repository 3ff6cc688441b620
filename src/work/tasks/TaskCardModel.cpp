/*
 * Exposes one task's card texts to QML as read-only properties, each recomputed on every read from
 * the stores for the current stores pointer and task id. Setting either input emits inputsChanged,
 * which is forwarded to changed, and follow subscribes to store signals that re-emit changed
 * whenever the task, one of its subtasks or a shown name may differ. changeStatus is the only
 * write, and it hands a status change to the task store.
 */
#include "work/tasks/TaskCardModel.h"

#include "work/tasks/TaskFacts.h"
#include "work/tasks/TaskLookups.h"

namespace tw::tasks {

TaskCardModel::TaskCardModel(QObject *parent)
    : QObject(parent)
{
    // Forwarding inputsChanged to changed makes every changed-bound property re-read after a new
    // stores object or task id, not only the two inputs.
    connect(this, &TaskCardModel::inputsChanged, this, &TaskCardModel::changed);
}

void TaskCardModel::setStores(stores::Stores *stores)
{
    if (m_stores == stores)
        return;
    if (m_stores)
        m_stores->disconnect(this);
    // m_stores is a QPointer, so once the stores object is destroyed task() sees null and every
    // property falls back to its empty value.
    m_stores = stores;
    follow();
    emit inputsChanged();
}

void TaskCardModel::setTaskId(const QString &taskId)
{
    if (m_taskId == taskId)
        return;
    m_taskId = taskId;
    emit inputsChanged();
}

void TaskCardModel::follow()
{
    if (!m_stores)
        return;
    stores::TaskStore *tasks = &m_stores->tasks();
    connect(tasks, &stores::TaskStore::taskChanged, this, &TaskCardModel::onTaskEvent);
    connect(tasks, &stores::TaskStore::taskAdded, this, &TaskCardModel::onTaskEvent);
    // A removed task can no longer be looked up to tell whether it was a subtask, so removals and
    // resets always re-emit changed.
    connect(tasks, &stores::TaskStore::taskRemoved, this, &TaskCardModel::changed);
    connect(tasks, &stores::TaskStore::tasksReset, this, &TaskCardModel::changed);
    // Names and places shown on the card.
    connect(&m_stores->agents(), &stores::AgentStore::agentsReset, this, &TaskCardModel::changed);
    connect(&m_stores->workspaces(), &stores::WorkspaceStore::membersReset, this, &TaskCardModel::changed);
    connect(&m_stores->runs(), &stores::RunStore::changed, this, &TaskCardModel::changed);
    connect(&m_stores->projects(), &stores::ProjectStore::changed, this, &TaskCardModel::changed);
}

void TaskCardModel::onTaskEvent(const QString &id)
{
    // The task itself, or one of its subtasks (the card counts them).
    if (id == m_taskId) {
        emit changed();
        return;
    }
    // Any other task matters only as a direct child of this one; grandchildren and unrelated tasks
    // are ignored.
    const model::Task *other = m_stores->tasks().findById(id);
    if (other && other->parentTaskId == m_taskId)
        emit changed();
}

const model::Task *TaskCardModel::task() const
{
    return m_stores && !m_taskId.isEmpty() ? m_stores->tasks().findById(m_taskId) : nullptr;
}

QString TaskCardModel::title() const
{
    const model::Task *t = task();
    return t ? t->title : QString();
}

QString TaskCardModel::description() const
{
    const model::Task *t = task();
    return t ? t->description : QString();
}

QStringList TaskCardModel::tags() const
{
    const model::Task *t = task();
    return t ? t->tags : QStringList();
}

QString TaskCardModel::status() const
{
    const model::Task *t = task();
    // Rebuilding from value() yields the enum's own text rather than the stored text, and a
    // missing task reads as backlog, so the colour lookup gets a name it knows.
    return model::TaskStatus(t ? t->status.value() : model::TaskStatus::Backlog).text();
}

QString TaskCardModel::statusLabel() const
{
    const model::Task *t = task();
    return t ? model::taskStatusLabel(t->status) : QString();
}

QString TaskCardModel::priority() const
{
    const model::Task *t = task();
    return model::TaskPriority(t ? t->priority.value() : model::TaskPriority::Medium).text();
}

QString TaskCardModel::priorityLabel() const
{
    const model::Task *t = task();
    return t ? model::taskPriorityLabel(t->priority) : QString();
}

QString TaskCardModel::subtaskProgress() const
{
    if (!task())
        return {};
    // Counts by scanning every task in the store for this parent, on each read.
    const SubtaskCount count = countSubtasks(*m_stores, m_taskId);
    return tasks::subtaskProgress(count.completed, count.total);
}

QString TaskCardModel::dueText() const
{
    const model::Task *t = task();
    return t && t->dueDate ? cardDueDate(*t->dueDate) : QString();
}

QString TaskCardModel::reviewText() const
{
    const model::Task *t = task();
    if (!t || !t->requiresReview)
        return {};
    // A reviewer id that names nobody known falls back to "Needs review", the same as having no
    // reviewer.
    const auto reviewer = t->reviewerId ? personName(*m_stores, *t->reviewerId) : std::nullopt;
    return reviewer ? *reviewer : QStringLiteral("Needs review");
}

bool TaskCardModel::assigned() const
{
    const model::Task *t = task();
    // Each assignee property calls assigneeOf again; an assignee id matching no agent or person
    // reads as unassigned.
    return t && assigneeOf(*m_stores, *t).has_value();
}

bool TaskCardModel::assigneeIsAgent() const
{
    const model::Task *t = task();
    const auto who = t ? assigneeOf(*m_stores, *t) : std::nullopt;
    return who && who->agent;
}

QString TaskCardModel::assigneeName() const
{
    const model::Task *t = task();
    const auto who = t ? assigneeOf(*m_stores, *t) : std::nullopt;
    return who ? who->name : QString();
}

QString TaskCardModel::assigneeInitials() const
{
    const model::Task *t = task();
    const auto who = t ? assigneeOf(*m_stores, *t) : std::nullopt;
    return who ? who->initials : QString();
}

QString TaskCardModel::backLabel() const
{
    const model::Task *t = task();
    const auto back = t ? backTransition(t->status) : std::nullopt;
    return back ? back->label : QString();
}

QString TaskCardModel::backStatus() const
{
    const model::Task *t = task();
    const auto back = t ? backTransition(t->status) : std::nullopt;
    // Empty when backTransition offers no button, for example for backlog, pending or cancelled;
    // otherwise the target's text, in the form changeStatus reads through fromText.
    return back ? back->target.text() : QString();
}

QString TaskCardModel::forwardLabel() const
{
    const model::Task *t = task();
    const auto forward = t ? forwardTransition(t->status) : std::nullopt;
    return forward ? forward->label : QString();
}

QString TaskCardModel::forwardStatus() const
{
    const model::Task *t = task();
    const auto forward = t ? forwardTransition(t->status) : std::nullopt;
    return forward ? forward->target.text() : QString();
}

bool TaskCardModel::dispatchShown() const
{
    const model::Task *t = task();
    return t && dispatchOffered(t->status);
}

QString TaskCardModel::place() const
{
    const model::Task *t = task();
    return t ? taskPlace(*m_stores, *t) : QString();
}

QString TaskCardModel::fromText() const
{
    // Built on assigneeName, so a missing or unknown assignee gives "" rather than a bare "from ".
    const QString name = assigneeName();
    return name.isEmpty() ? QString() : QStringLiteral("from ") + name;
}

void TaskCardModel::changeStatus(const QString &status)
{
    if (!task())
        return;
    stores::TaskChanges changes;
    // The text is parsed with fromText and the store applies the move; nothing happens when the
    // task cannot be found.
    changes.status = model::TaskStatus::fromText(status);
    m_stores->tasks().updateTask(m_taskId, changes);
}

} // namespace tw::tasks
