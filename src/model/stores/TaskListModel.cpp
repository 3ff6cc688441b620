/*
 * Lists the tasks of a TaskStore for a page. They are narrowed by run, parent, assignee, status
 * and personal filters, then ordered by order or by newest updatedAt. Rows are task ids.
 * acceptsTask holds the filter rules. accepts uses it for one id, and acceptedIds uses it in a
 * single pass over the store, while lessThan supplies the ordering. data resolves a row's id back
 * to its task on every read through one static role table. Setters emit inputsChanged only when
 * changeInput or followStore reports a change.
 */
#include "model/stores/TaskListModel.h"

#include "model/stores/RecordRoles.h"

#include "model/stores/TaskStore.h"

namespace tw::stores {

namespace {

// Built once on first call and shared by every TaskListModel, so roleNames and data agree on role
// numbers.
const RecordRoles<model::Task> &roles()
{
    static const RecordRoles<model::Task> table("title",
        {
            { "id", [](const model::Task &t) -> QVariant { return t.id; } },
            { "title", [](const model::Task &t) -> QVariant { return t.title; } },
            { "description", [](const model::Task &t) -> QVariant { return t.description; } },
            { "status", [](const model::Task &t) -> QVariant { return t.status.text(); } },
            { "statusLabel",
                [](const model::Task &t) -> QVariant { return model::taskStatusLabel(t.status); } },
            { "priority", [](const model::Task &t) -> QVariant { return t.priority.text(); } },
            { "order", [](const model::Task &t) -> QVariant { return t.order; } },
            { "workflowRunId", [](const model::Task &t) -> QVariant { return t.workflowRunId; } },
            // Absent optional texts read as "", which QML bindings compare more simply than undefined.
            { "parentTaskId",
                [](const model::Task &t) -> QVariant { return t.parentTaskId.value_or(QString()); } },
            { "assigneeType",
                [](const model::Task &t) -> QVariant {
                    // A kind with no text reads as "", like the other absent optionals.
                    return model::assigneeKindText(t.assigneeType).value_or(QString());
                } },
            { "assigneeId",
                [](const model::Task &t) -> QVariant { return t.assigneeId.value_or(QString()); } },
            { "skillId", [](const model::Task &t) -> QVariant { return t.skillId.value_or(QString()); } },
            { "requiresReview", [](const model::Task &t) -> QVariant { return t.requiresReview; } },
            { "reviewerId",
                [](const model::Task &t) -> QVariant { return t.reviewerId.value_or(QString()); } },
            { "dueDate", [](const model::Task &t) -> QVariant { return t.dueDate.value_or(QString()); } },
            { "tags", [](const model::Task &t) -> QVariant { return t.tags; } },
            { "hasOutput",
                [](const model::Task &t) -> QVariant { return t.output && !t.output->trimmed().isEmpty(); } },
            { "updatedAt", [](const model::Task &t) -> QVariant { return t.updatedAt; } },
        });
    return table;
}

} // namespace

TaskListModel::TaskListModel(QObject *parent)
    : RecordListModel(parent)
{
}

void TaskListModel::setStore(TaskStore *store)
{
    if (followStore(m_store, store, &TaskStore::taskAdded, &TaskStore::taskChanged, &TaskStore::taskRemoved,
            &TaskStore::tasksReset))
        emit inputsChanged();
}

// Shared by the text filters, so each emits inputsChanged only when its value really changed.
void TaskListModel::setInput(QString &field, const QString &value)
{
    if (changeInput(field, value))
        emit inputsChanged();
}

void TaskListModel::setRunId(const QString &runId)
{
    setInput(m_runId, runId);
}

void TaskListModel::setParentTaskId(const QString &parentTaskId)
{
    setInput(m_parentTaskId, parentTaskId);
}

void TaskListModel::setAssigneeType(const QString &assigneeType)
{
    setInput(m_assigneeType, assigneeType);
}

void TaskListModel::setAssigneeId(const QString &assigneeId)
{
    setInput(m_assigneeId, assigneeId);
}

void TaskListModel::setStatus(const QString &status)
{
    // Compared as a status, not as text, so no text is made per task.
    m_statusFilter = status.isEmpty() ? std::nullopt : std::optional(model::TaskStatus::fromText(status));
    // m_statusFilter is updated before setInput emits, so receivers of inputsChanged already
    // filter by the new status. Empty text clears the filter.
    setInput(m_status, status);
}

void TaskListModel::setPersonalOnly(bool personalOnly)
{
    if (changeInput(m_personalOnly, personalOnly))
        emit inputsChanged();
}

void TaskListModel::setNewestFirst(bool newestFirst)
{
    if (changeInput(m_newestFirst, newestFirst))
        emit inputsChanged();
}

bool TaskListModel::accepts(const QString &id) const
{
    const model::Task *t = m_store ? m_store->findById(id) : nullptr;
    // No store or an unknown id is rejected.
    return t && acceptsTask(*t);
}

QStringList TaskListModel::acceptedIds() const
{
    QStringList ids;
    // No store gives an empty list.
    if (!m_store)
        return ids;
    for (const model::Task &task : m_store->tasks()) {
        // A duplicated id counts once, as its first record (what findById answers).
        if (acceptsTask(task) && m_store->findById(task.id) == &task)
            ids.append(task.id);
    }
    return ids;
}

bool TaskListModel::acceptsTask(const model::Task &task) const
{
    // Cheapest tests first: a board's column model runs this for every task of the store.
    if (m_personalOnly && !task.isPersonal)
        return false;
    // A status this version does not know is listed where its fallback is.
    if (m_statusFilter && task.status.value() != m_statusFilter->value())
        return false;
    // A run filter keeps only the run's top-level tasks, so a subtask of that run is rejected even
    // though its workflowRunId matches.
    if (!m_runId.isEmpty() && (task.workflowRunId != m_runId || task.parentTaskId))
        return false;
    // An absent parent is never equal to a non-empty filter, so top-level tasks are rejected here.
    if (!m_parentTaskId.isEmpty() && task.parentTaskId != m_parentTaskId)
        return false;
    // A kind with no text is likewise unequal to a set filter.
    if (!m_assigneeType.isEmpty() && model::assigneeKindText(task.assigneeType) != m_assigneeType)
        return false;
    // The same holds for a task without an assignee once assigneeId is set.
    return m_assigneeId.isEmpty() || task.assigneeId == m_assigneeId;
}

bool TaskListModel::lessThan(const QString &a, const QString &b) const
{
    const model::Task *ta = m_store->findById(a);
    const model::Task *tb = m_store->findById(b);
    // An unknown id orders before nothing, leaving that pair in store order.
    if (!ta || !tb)
        return false;
    // ISO timestamps of one form sort as text.
    return m_newestFirst ? ta->updatedAt > tb->updatedAt : ta->order < tb->order;
}

QVariant TaskListModel::data(const QModelIndex &index, int role) const
{
    // With no store or an invalid index, read gets a null record.
    return roles().read(m_store && index.isValid() ? m_store->findById(idAt(index.row())) : nullptr, role);
}

QHash<int, QByteArray> TaskListModel::roleNames() const
{
    // The names come from the same static table that data reads.
    return roles().names();
}

} // namespace tw::stores
