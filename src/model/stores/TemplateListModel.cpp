/*
 * Presents flow templates as a list model, filtered by workspace and optionally by area. The rows
 * are ids supplied through allIds and filtered through accepts. Each role reads a field of the
 * template found by id in the store.
 */
#include "model/stores/TemplateListModel.h"

#include "model/stores/RecordRoles.h"

namespace tw::stores {

namespace {

const RecordRoles<model::FlowTemplate> &roles()
{
    // Built once on first use and shared by every instance; each entry maps a role name to a
    // getter on the template.
    static const RecordRoles<model::FlowTemplate> table("name",
        {
            { "id", [](const model::FlowTemplate &t) -> QVariant { return t.id; } },
            { "name", [](const model::FlowTemplate &t) -> QVariant { return t.name; } },
            { "description", [](const model::FlowTemplate &t) -> QVariant { return t.description; } },
            { "tags", [](const model::FlowTemplate &t) -> QVariant { return t.tags; } },
            { "areaId", [](const model::FlowTemplate &t) { return optionalRole(t.areaId); } },
            { "taskCount", [](const model::FlowTemplate &t) -> QVariant { return int(t.tasks.size()); } },
            { "updatedAt", [](const model::FlowTemplate &t) -> QVariant { return t.updatedAt; } },
        });
    return table;
}

} // namespace

void TemplateListModel::setStore(TemplateStore *store)
{
    // inputsChanged is emitted only when followStore reports that the store actually changed.
    if (followStore(m_store, store, &TemplateStore::templateAdded, &TemplateStore::templateChanged,
            &TemplateStore::templateRemoved, &TemplateStore::templatesReset))
        emit inputsChanged();
}

void TemplateListModel::setWorkspaceId(const QString &workspaceId)
{
    // Emits only when changeInput reports a new value, so setting the same workspace does nothing.
    if (changeInput(m_workspaceId, workspaceId))
        emit inputsChanged();
}

void TemplateListModel::setAreaId(const QString &areaId)
{
    if (changeInput(m_areaId, areaId))
        emit inputsChanged();
}

bool TemplateListModel::accepts(const QString &id) const
{
    const model::FlowTemplate *t = m_store ? m_store->findById(id) : nullptr;
    // An empty filter matches everything; for example, with workspace "w" and no area, every
    // template in "w" is accepted.
    return t && (m_workspaceId.isEmpty() || t->workspaceId == m_workspaceId)
        && (m_areaId.isEmpty() || t->areaId == m_areaId);
}

QVariant TemplateListModel::data(const QModelIndex &index, int role) const
{
    // With no store or an invalid index, read receives null for the template.
    return roles().read(m_store && index.isValid() ? m_store->findById(idAt(index.row())) : nullptr, role);
}

QHash<int, QByteArray> TemplateListModel::roleNames() const
{
    return roles().names();
}

} // namespace tw::stores
