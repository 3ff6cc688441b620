/*
 * Maps rows of the index's projects table to model::Project and back. Loads go through
 * IndexRepository's load, with fromRow applied to each row; writes go through write with
 * positional $n parameters.
 */
#include "vault/ProjectRepository.h"

#include "model/records/RecordJson.h"
#include "vault/IndexRow.h"

namespace tw::vault {

using host::Result;
using host::Status;
using model::Project;

Result<Project> ProjectRepository::fromRow(const host::SqlCursor &row)
{
    IndexRow r(row);
    Project p;
    p.id = r.text(QStringLiteral("id"));
    p.workspaceId = r.text(QStringLiteral("workspace_id"));
    // Scope has no column of its own; it is derived from the workspace id on every read.
    p.scope = model::projectScopeFor(p.workspaceId);
    // A damaged area list is not worth losing the project over: it reads as empty.
    p.areaIds = r.stringListOrEmpty(QStringLiteral("area_ids"));
    // The legacy area_id is read only when the list is empty, and an empty legacy value adds no
    // area. For example, area_ids "[]" with area_id "a1" gives {"a1"}.
    if (p.areaIds.isEmpty()) {
        const auto legacy = r.optionalText(QStringLiteral("area_id"));
        if (legacy && !legacy->isEmpty())
            p.areaIds = { *legacy };
    }
    p.name = r.text(QStringLiteral("name"));
    p.description = r.text(QStringLiteral("description"));
    p.goal = r.text(QStringLiteral("goal"));
    p.owner = r.text(QStringLiteral("owner"));
    p.startDate = r.optionalText(QStringLiteral("start_date"));
    p.dueDate = r.optionalText(QStringLiteral("due_date"));
    p.status = model::ProjectStatus::fromText(r.text(QStringLiteral("status")));
    p.createdAt = r.text(QStringLiteral("created_at"));
    p.updatedAt = r.text(QStringLiteral("updated_at"));
    // There is no r.ok() check here, so every row yields a project.
    return p;
}

QFuture<Result<QList<Project>>> ProjectRepository::loadAll() const
{
    return load<Project>(QStringLiteral("SELECT * FROM projects ORDER BY created_at ASC"), {}, &fromRow);
}

QFuture<Status> ProjectRepository::upsert(const Project &p) const
{
    // On conflict every column except id and created_at is replaced, so upserting an existing
    // project keeps its original creation time. Unset dates are stored as NULL.
    return write(
        QStringLiteral("INSERT INTO projects (id, workspace_id, area_ids, name, description, goal, owner, "
                       "start_date, due_date, status, created_at, updated_at) "
                       "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12) "
                       "ON CONFLICT(id) DO UPDATE SET workspace_id = excluded.workspace_id, "
                       "area_ids = excluded.area_ids, name = excluded.name, "
                       "description = excluded.description, goal = excluded.goal, "
                       "owner = excluded.owner, start_date = excluded.start_date, "
                       "due_date = excluded.due_date, status = excluded.status, "
                       "updated_at = excluded.updated_at"),
        { p.id, p.workspaceId, jsonList(p.areaIds), p.name, p.description, p.goal, p.owner,
            orNull(p.startDate), orNull(p.dueDate), p.status.text(), p.createdAt, p.updatedAt });
}

QFuture<Status> ProjectRepository::remove(const QString &projectId) const
{
    // Removes only the index row.
    return write(QStringLiteral("DELETE FROM projects WHERE id = $1"), { projectId });
}

} // namespace tw::vault
