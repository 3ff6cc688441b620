/*
 * Maps rows of the areas table to model::Area values and issues the SQL that reads, upserts and
 * deletes them. Every query goes through the IndexRepository helpers load and write, which return
 * futures, and fromRow is the converter handed to load for each row.
 */
#include "vault/AreaRepository.h"

#include "vault/IndexRow.h"

namespace tw::vault {

using host::Result;
using host::Status;
using model::Area;

Result<Area> AreaRepository::fromRow(const host::SqlCursor &row)
{
    IndexRow r(row);
    Area area;
    area.id = r.text(QStringLiteral("id"));
    area.workspaceId = r.text(QStringLiteral("workspace_id"));
    area.name = r.text(QStringLiteral("name"));
    area.description = r.text(QStringLiteral("description"));
    area.color = r.text(QStringLiteral("color"));
    area.memberIds = r.stringList(QStringLiteral("member_ids"));
    area.isDefault = r.flag(QStringLiteral("is_default"));
    // Every column is read before this check, so a row with any bad field fails as a whole, with a
    // message naming the area id and the reader's error.
    if (!r.ok())
        return Result<Area>::failure(QStringLiteral("area %1: %2").arg(area.id, r.error()));
    return area;
}

QFuture<Result<QList<Area>>> AreaRepository::loadAll() const
{
    return load<Area>(QStringLiteral("SELECT * FROM areas ORDER BY is_default DESC, name ASC"), {}, &fromRow);
}

QFuture<Result<QList<Area>>> AreaRepository::loadForWorkspace(const QString &workspaceId) const
{
    // The $1 placeholder binds workspaceId; the ordering is the same as in loadAll.
    return load<Area>(
        QStringLiteral("SELECT * FROM areas WHERE workspace_id = $1 ORDER BY is_default DESC, name ASC"),
        { workspaceId }, &fromRow);
}

QFuture<Status> AreaRepository::upsert(const Area &area, const QString &writtenAt) const
{
    // On an id conflict, workspace_id and created_at are not in the SET list, so an existing area
    // keeps its workspace and creation time. memberIds are stored as JSON text through jsonList
    // and isDefault as 1 or 0.
    return write(
        QStringLiteral("INSERT INTO areas (id, workspace_id, name, description, color, member_ids, "
                       "is_default, created_at, updated_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) "
                       "ON CONFLICT(id) DO UPDATE SET name = excluded.name, "
                       "description = excluded.description, color = excluded.color, "
                       "member_ids = excluded.member_ids, is_default = excluded.is_default, "
                       "updated_at = excluded.updated_at"),
        { area.id, area.workspaceId, area.name, area.description, area.color, jsonList(area.memberIds),
            area.isDefault ? 1 : 0, writtenAt, writtenAt });
}

QFuture<Status> AreaRepository::remove(const QString &areaId) const
{
    // An id with no row matches nothing.
    return write(QStringLiteral("DELETE FROM areas WHERE id = $1"), { areaId });
}

} // namespace tw::vault
