/*
 * Presents a ProjectStore's areas as a RecordListModel. The store supplies every area id, accepts
 * filters them by workspace, lessThan puts default areas first, and data resolves each row's id
 * back to the store's record and reads a role through a table built once. A change of store or
 * workspace emits inputsChanged.
 */
#include "model/stores/AreaListModel.h"

#include "model/stores/RecordRoles.h"

namespace tw::stores {

namespace {

const RecordRoles<model::Area> &roles()
{
    // Built once on first use as a function-local static and shared by every model. "colorKey"
    // gives the stored key, and "color" resolves that key through areaColor.
    static const RecordRoles<model::Area> table("name",
        {
            { "id", [](const model::Area &a) -> QVariant { return a.id; } },
            { "name", [](const model::Area &a) -> QVariant { return a.name; } },
            { "description", [](const model::Area &a) -> QVariant { return a.description; } },
            { "colorKey", [](const model::Area &a) -> QVariant { return a.color; } },
            { "color", [](const model::Area &a) -> QVariant { return model::areaColor(a.color).color; } },
            { "memberIds", [](const model::Area &a) -> QVariant { return a.memberIds; } },
            { "isDefault", [](const model::Area &a) -> QVariant { return a.isDefault; } },
        });
    return table;
}

} // namespace

void AreaListModel::setStore(ProjectStore *store)
{
    // inputsChanged is emitted only when followStore reports that the store actually changed.
    if (followStore(m_store, store, &ProjectStore::areaAdded, &ProjectStore::areaChanged,
            &ProjectStore::areaRemoved, &ProjectStore::areasReset))
        emit inputsChanged();
}

void AreaListModel::setWorkspaceId(const QString &workspaceId)
{
    if (changeInput(m_workspaceId, workspaceId))
        emit inputsChanged();
}

bool AreaListModel::accepts(const QString &id) const
{
    const model::Area *a = m_store ? m_store->findArea(id) : nullptr;
    // An empty workspaceId accepts areas of every workspace; an id the store no longer holds is
    // rejected.
    return a && (m_workspaceId.isEmpty() || a->workspaceId == m_workspaceId);
}

bool AreaListModel::lessThan(const QString &a, const QString &b) const
{
    const model::Area *first = m_store->findArea(a);
    const model::Area *second = m_store->findArea(b);
    // Only a default area against a non-default one returns true. Two defaults or two non-defaults
    // compare false both ways and count as equal.
    return first && second && first->isDefault && !second->isDefault;
}

QVariant AreaListModel::data(const QModelIndex &index, int role) const
{
    // The row's id is looked up in the store on every read, so a row always shows the record's
    // current fields.
    return roles().read(m_store && index.isValid() ? m_store->findArea(idAt(index.row())) : nullptr, role);
}

QHash<int, QByteArray> AreaListModel::roleNames() const
{
    return roles().names();
}

} // namespace tw::stores
