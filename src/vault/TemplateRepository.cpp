/*
 * Maps flow templates to and from the templates table of the index. fromRow reads each column
 * through IndexRow and checks for failure once at the end, reporting it with the template id.
 * loadAll feeds it every row, oldest first. upsert writes tags, tasks and dependencies as JSON
 * text.
 */
#include "vault/TemplateRepository.h"

#include "model/records/RecordJson.h"
#include "vault/IndexRow.h"

namespace tw::vault {

using host::Result;
using host::Status;
using model::FlowTemplate;
namespace json = model::json;

Result<FlowTemplate> TemplateRepository::fromRow(const host::SqlCursor &row)
{
    IndexRow r(row);
    FlowTemplate f;
    f.id = r.text(QStringLiteral("id"));
    f.workspaceId = r.text(QStringLiteral("workspace_id"));
    f.areaId = r.optionalText(QStringLiteral("area_id"));
    f.name = r.text(QStringLiteral("name"));
    f.description = r.text(QStringLiteral("description"));
    f.tags = r.stringList(QStringLiteral("tags"));
    // An absent or unparsable tasks value leaves tasks empty at this step; whether the row fails
    // is settled by the r.ok() check below.
    if (auto tasks = r.json(QStringLiteral("tasks")))
        f.tasks = json::toTemplateTasks(*tasks);
    f.flowDependsOnTemplateIds = r.stringList(QStringLiteral("flow_depends_on_template_ids"));
    f.createdAt = r.text(QStringLiteral("created_at"));
    f.updatedAt = r.text(QStringLiteral("updated_at"));
    // Checked once, after every column is read, rather than after each read.
    if (!r.ok())
        return Result<FlowTemplate>::failure(QStringLiteral("flow template %1: %2").arg(f.id, r.error()));
    return f;
}

QFuture<Result<QList<FlowTemplate>>> TemplateRepository::loadAll() const
{
    return load<FlowTemplate>(
        QStringLiteral("SELECT * FROM templates ORDER BY created_at ASC"), {}, &fromRow);
}

QFuture<Status> TemplateRepository::upsert(const FlowTemplate &f) const
{
    // On an id conflict, every column but created_at is replaced. A template's creation time
    // therefore stays the one first written, while area_id follows the new value, including a
    // cleared one written as NULL.
    return write(
        QStringLiteral("INSERT INTO templates (id, workspace_id, name, description, tags, tasks, "
                       "flow_depends_on_template_ids, created_at, updated_at, area_id) "
                       "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10) "
                       "ON CONFLICT(id) DO UPDATE SET workspace_id = excluded.workspace_id, "
                       "name = excluded.name, description = excluded.description, tags = excluded.tags, "
                       "tasks = excluded.tasks, "
                       "flow_depends_on_template_ids = excluded.flow_depends_on_template_ids, "
                       "updated_at = excluded.updated_at, area_id = excluded.area_id"),
        { f.id, f.workspaceId, f.name, f.description, jsonList(f.tags),
            json::toText(json::fromTemplateTasks(f.tasks)), jsonList(f.flowDependsOnTemplateIds), f.createdAt,
            f.updatedAt, orNull(f.areaId) });
}

QFuture<Status> TemplateRepository::remove(const QString &templateId) const
{
    return write(QStringLiteral("DELETE FROM templates WHERE id = $1"), { templateId });
}

} // namespace tw::vault
