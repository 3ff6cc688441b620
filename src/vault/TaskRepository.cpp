/*
 * Maps rows of the tasks table to Task and back. fromRow reads each column through IndexRow and
 * parses inputs and context_files from JSON when present; it fails the row if any read failed.
 * loadAll returns tasks in sort_order. upsert writes all 24 columns in one statement, and
 * deleteForRuns removes the tasks of many runs in a single statement.
 */
#include "vault/TaskRepository.h"

#include "model/records/RecordJson.h"
#include "vault/IndexRow.h"

namespace tw::vault {

using host::Result;
using host::Status;
using model::Task;
namespace json = model::json;

Result<Task> TaskRepository::fromRow(const host::SqlCursor &row)
{
    IndexRow r(row);
    Task t;
    t.id = r.text(QStringLiteral("id"));
    t.workflowRunId = r.text(QStringLiteral("workflow_run_id"));
    t.title = r.text(QStringLiteral("title"));
    t.description = r.text(QStringLiteral("description"));
    t.status = model::TaskStatus::fromText(r.text(QStringLiteral("status")));
    t.priority = model::TaskPriority::fromText(r.text(QStringLiteral("priority")));
    // sort_order is read as a wider integer and narrowed to int.
    t.order = int(r.integer(QStringLiteral("sort_order")));
    t.dependsOn = r.stringList(QStringLiteral("depends_on"));
    t.assigneeId = r.optionalText(QStringLiteral("assignee_id"));
    // A NULL assignee_type reaches assigneeKindFromText as nullopt.
    t.assigneeType = model::assigneeKindFromText(r.optionalText(QStringLiteral("assignee_type")));
    // Flags are stored as 0 or 1, as upsert writes them.
    t.isPersonal = r.flag(QStringLiteral("is_personal"));
    t.requiresReview = r.flag(QStringLiteral("requires_review"));
    t.reviewerId = r.optionalText(QStringLiteral("reviewer_id"));
    t.tags = r.stringList(QStringLiteral("tags"));
    t.filePath = r.text(QStringLiteral("file_path"));
    t.skillId = r.optionalText(QStringLiteral("skill_id"));
    t.dueDate = r.optionalText(QStringLiteral("due_date"));
    t.output = r.optionalText(QStringLiteral("output"));
    t.parentTaskId = r.optionalText(QStringLiteral("parent_task_id"));
    t.createdAt = r.text(QStringLiteral("created_at"));
    t.updatedAt = r.text(QStringLiteral("updated_at"));
    t.areaId = r.optionalText(QStringLiteral("area_id"));
    // When the column gives no JSON, inputs and contextFiles stay unset, which is distinct from an
    // empty list.
    if (auto inputs = r.json(QStringLiteral("inputs")))
        t.inputs = json::toInputs(*inputs);
    if (auto files = r.json(QStringLiteral("context_files")))
        t.contextFiles = json::toContextFiles(*files);
    // Any failed read turns the row into a failure naming the task, such as "task t1: <error>".
    if (!r.ok())
        return Result<Task>::failure(QStringLiteral("task %1: %2").arg(t.id, r.error()));
    return t;
}

QFuture<Result<QList<Task>>> TaskRepository::loadAll() const
{
    // Tasks are ordered by sort_order across every run, not grouped by run.
    return load<Task>(QStringLiteral("SELECT * FROM tasks ORDER BY sort_order ASC"), {}, &fromRow);
}

QFuture<Status> TaskRepository::upsert(const Task &t) const
{
    // An unset list becomes a null QVariant and is stored as NULL, so fromRow reads it back as
    // unset rather than empty.
    const QVariant inputs = t.inputs ? QVariant(json::toText(json::fromInputs(*t.inputs))) : QVariant();
    const QVariant contextFiles
        = t.contextFiles ? QVariant(json::toText(json::fromContextFiles(*t.contextFiles))) : QVariant();
    // On conflict every column except id and created_at is replaced.
    return write(
        QStringLiteral(
            "INSERT INTO tasks (id, workflow_run_id, title, description, status, priority, sort_order, "
            "depends_on, assignee_id, assignee_type, is_personal, requires_review, reviewer_id, tags, "
            "file_path, skill_id, due_date, output, parent_task_id, created_at, updated_at, area_id, "
            "inputs, context_files) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, "
            "$14, $15, $16, $17, $18, $19, $20, $21, $22, $23, $24) "
            "ON CONFLICT(id) DO UPDATE SET workflow_run_id = excluded.workflow_run_id, "
            "title = excluded.title, description = excluded.description, status = excluded.status, "
            "priority = excluded.priority, sort_order = excluded.sort_order, "
            "depends_on = excluded.depends_on, assignee_id = excluded.assignee_id, "
            "assignee_type = excluded.assignee_type, is_personal = excluded.is_personal, "
            "requires_review = excluded.requires_review, reviewer_id = excluded.reviewer_id, "
            "tags = excluded.tags, file_path = excluded.file_path, skill_id = excluded.skill_id, "
            "due_date = excluded.due_date, output = excluded.output, "
            "parent_task_id = excluded.parent_task_id, updated_at = excluded.updated_at, "
            "area_id = excluded.area_id, inputs = excluded.inputs, "
            "context_files = excluded.context_files"),
        { t.id, t.workflowRunId, t.title, t.description, t.status.text(), t.priority.text(), t.order,
            jsonList(t.dependsOn), orNull(t.assigneeId), orNull(model::assigneeKindText(t.assigneeType)),
            t.isPersonal ? 1 : 0, t.requiresReview ? 1 : 0, orNull(t.reviewerId), jsonList(t.tags),
            t.filePath, orNull(t.skillId), orNull(t.dueDate), orNull(t.output), orNull(t.parentTaskId),
            t.createdAt, t.updatedAt, orNull(t.areaId), inputs, contextFiles });
}

QFuture<Status> TaskRepository::remove(const QString &taskId) const
{
    return write(QStringLiteral("DELETE FROM tasks WHERE id = $1"), { taskId });
}

QFuture<Status> TaskRepository::deleteForRuns(const QStringList &runIds) const
{
    // An empty list returns a ready, successful status without touching the database.
    if (runIds.isEmpty())
        return QtFuture::makeReadyFuture(Status());
    // The ids go in as one JSON list read back as a table, not one placeholder each: SQLite
    // allows at most 32,766 bound values in a statement (999 in older builds), and one statement
    // text instead of one per list length keeps the statement cache small.
    return write(
        QStringLiteral("DELETE FROM tasks WHERE workflow_run_id IN (SELECT value FROM json_each($1))"),
        { jsonList(runIds) });
}

} // namespace tw::vault
