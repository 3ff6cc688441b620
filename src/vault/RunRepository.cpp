/*
 * Maps rows of the workflow_runs table to FlowRun and back. fromRow reads each column through
 * IndexRow and fails the whole row if any read failed. loadAll returns the runs oldest first, and
 * upsert leaves a run's template, project and creation time as first written.
 */
#include "vault/RunRepository.h"

#include "vault/IndexRow.h"

namespace tw::vault {

using host::Result;
using host::Status;
using model::FlowRun;

Result<FlowRun> RunRepository::fromRow(const host::SqlCursor &row)
{
    IndexRow r(row);
    FlowRun run;
    run.id = r.text(QStringLiteral("id"));
    run.templateId = r.text(QStringLiteral("template_id"));
    run.projectId = r.text(QStringLiteral("project_id"));
    run.name = r.text(QStringLiteral("name"));
    run.status = model::FlowRunStatus::fromText(r.text(QStringLiteral("status")));
    // Task ids and dependency ids are stored as JSON lists; jsonList writes them the same way in
    // upsert.
    run.taskIds = r.stringList(QStringLiteral("task_ids"));
    run.dependsOnRunIds = r.stringList(QStringLiteral("depends_on_run_ids"));
    run.areaId = r.optionalText(QStringLiteral("area_id"));
    run.createdAt = r.text(QStringLiteral("created_at"));
    run.updatedAt = r.text(QStringLiteral("updated_at"));
    // A failed read anywhere turns the row into a failure that names the run, such as "flow run
    // r1: <error>".
    if (!r.ok())
        return Result<FlowRun>::failure(QStringLiteral("flow run %1: %2").arg(run.id, r.error()));
    return run;
}

QFuture<Result<QList<FlowRun>>> RunRepository::loadAll() const
{
    return load<FlowRun>(QStringLiteral("SELECT * FROM workflow_runs ORDER BY created_at ASC"), {}, &fromRow);
}

QFuture<Status> RunRepository::upsert(const FlowRun &run) const
{
    // On conflict only name, status, task_ids, depends_on_run_ids, area_id and updated_at are
    // replaced; template_id, project_id and created_at keep their first values.
    return write(
        QStringLiteral("INSERT INTO workflow_runs (id, template_id, project_id, name, status, task_ids, "
                       "depends_on_run_ids, area_id, created_at, updated_at) "
                       "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10) "
                       "ON CONFLICT(id) DO UPDATE SET name = excluded.name, status = excluded.status, "
                       "task_ids = excluded.task_ids, depends_on_run_ids = excluded.depends_on_run_ids, "
                       "area_id = excluded.area_id, updated_at = excluded.updated_at"),
        { run.id, run.templateId, run.projectId, run.name, run.status.text(), jsonList(run.taskIds),
            jsonList(run.dependsOnRunIds), orNull(run.areaId), run.createdAt, run.updatedAt });
}

QFuture<Status> RunRepository::remove(const QString &runId) const
{
    return write(QStringLiteral("DELETE FROM workflow_runs WHERE id = $1"), { runId });
}

QFuture<Status> RunRepository::deleteForProject(const QString &projectId) const
{
    // Deletes every run row of the project in one statement.
    return write(QStringLiteral("DELETE FROM workflow_runs WHERE project_id = $1"), { projectId });
}

} // namespace tw::vault
