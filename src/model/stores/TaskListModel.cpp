#include "model/stores/TaskListModel.h"

#include "model/stores/TaskStore.h"

namespace tw::stores {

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
    setInput(m_status, status);
}

void TaskListModel::setPersonalOnly(bool personalOnly)
{
    if (changeInput(m_personalOnly, personalOnly))
        emit inputsChanged();
}

QStringList TaskListModel::allIds() const
{
    QStringList ids;
    if (!m_store)
        return ids;
    ids.reserve(m_store->tasks().size());
    for (const auto &t : m_store->tasks())
        ids.append(t.id);
    return ids;
}

bool TaskListModel::accepts(const QString &id) const
{
    const model::Task *t = m_store ? m_store->findById(id) : nullptr;
    if (!t)
        return false;
    if (!m_runId.isEmpty() && (t->workflowRunId != m_runId || t->parentTaskId))
        return false;
    if (!m_parentTaskId.isEmpty() && t->parentTaskId != m_parentTaskId)
        return false;
    if (!m_assigneeType.isEmpty() && t->assigneeType != m_assigneeType)
        return false;
    if (!m_assigneeId.isEmpty() && t->assigneeId != m_assigneeId)
        return false;
    if (m_personalOnly && !t->isPersonal)
        return false;
    return m_status.isEmpty() || t->status == m_status;
}

bool TaskListModel::lessThan(const QString &a, const QString &b) const
{
    const model::Task *ta = m_store->findById(a);
    const model::Task *tb = m_store->findById(b);
    return ta && tb && ta->order < tb->order;
}

QVariant TaskListModel::data(const QModelIndex &index, int role) const
{
    if (!m_store || !index.isValid() || index.row() >= count())
        return {};
    const model::Task *t = m_store->findById(ids().at(index.row()));
    if (!t)
        return {};
    const auto text = [](const std::optional<QString> &v) { return v.value_or(QString()); };
    switch (role) {
    case IdRole:
        return t->id;
    case Qt::DisplayRole:
    case TitleRole:
        return t->title;
    case DescriptionRole:
        return t->description;
    case StatusRole:
        return t->status;
    case PriorityRole:
        return t->priority;
    case OrderRole:
        return t->order;
    case WorkflowRunIdRole:
        return t->workflowRunId;
    case ParentTaskIdRole:
        return text(t->parentTaskId);
    case AssigneeTypeRole:
        return text(t->assigneeType);
    case AssigneeIdRole:
        return text(t->assigneeId);
    case SkillIdRole:
        return text(t->skillId);
    case RequiresReviewRole:
        return t->requiresReview;
    case ReviewerIdRole:
        return text(t->reviewerId);
    case DueDateRole:
        return text(t->dueDate);
    case TagsRole:
        return t->tags;
    case HasOutputRole:
        return t->output.has_value() && !t->output->trimmed().isEmpty();
    case UpdatedAtRole:
        return t->updatedAt;
    default:
        return {};
    }
}

QHash<int, QByteArray> TaskListModel::roleNames() const
{
    return {
        { IdRole, "id" },
        { TitleRole, "title" },
        { DescriptionRole, "description" },
        { StatusRole, "status" },
        { PriorityRole, "priority" },
        { OrderRole, "order" },
        { WorkflowRunIdRole, "workflowRunId" },
        { ParentTaskIdRole, "parentTaskId" },
        { AssigneeTypeRole, "assigneeType" },
        { AssigneeIdRole, "assigneeId" },
        { SkillIdRole, "skillId" },
        { RequiresReviewRole, "requiresReview" },
        { ReviewerIdRole, "reviewerId" },
        { DueDateRole, "dueDate" },
        { TagsRole, "tags" },
        { HasOutputRole, "hasOutput" },
        { UpdatedAtRole, "updatedAt" },
    };
}

} // namespace tw::stores
