#include "model/stores/AreaListModel.h"

namespace tw::stores {

void AreaListModel::setStore(ProjectStore *store)
{
    if (followStore(m_store, store, &ProjectStore::areaAdded, &ProjectStore::areaChanged, &ProjectStore::areaRemoved,
                    &ProjectStore::areasReset))
        emit inputsChanged();
}

void AreaListModel::setWorkspaceId(const QString &workspaceId)
{
    if (changeInput(m_workspaceId, workspaceId))
        emit inputsChanged();
}

QStringList AreaListModel::allIds() const
{
    QStringList ids;
    if (m_store)
        for (const auto &a : m_store->areas())
            ids.append(a.id);
    return ids;
}

bool AreaListModel::accepts(const QString &id) const
{
    const model::Area *a = m_store ? m_store->findArea(id) : nullptr;
    return a && (m_workspaceId.isEmpty() || a->workspaceId == m_workspaceId);
}

bool AreaListModel::lessThan(const QString &a, const QString &b) const
{
    const model::Area *first = m_store->findArea(a);
    const model::Area *second = m_store->findArea(b);
    return first && second && first->isDefault && !second->isDefault;
}

QVariant AreaListModel::data(const QModelIndex &index, int role) const
{
    if (!m_store || !index.isValid() || index.row() >= count())
        return {};
    const model::Area *a = m_store->findArea(ids().at(index.row()));
    if (!a)
        return {};
    switch (role) {
    case IdRole:
        return a->id;
    case Qt::DisplayRole:
    case NameRole:
        return a->name;
    case DescriptionRole:
        return a->description;
    case ColorKeyRole:
        return a->color;
    case ColorRole:
        return model::areaColor(a->color).color;
    case MemberIdsRole:
        return a->memberIds;
    case IsDefaultRole:
        return a->isDefault;
    default:
        return {};
    }
}

QHash<int, QByteArray> AreaListModel::roleNames() const
{
    return { { IdRole, "id" }, { NameRole, "name" }, { DescriptionRole, "description" }, { ColorKeyRole, "colorKey" },
             { ColorRole, "color" }, { MemberIdsRole, "memberIds" }, { IsDefaultRole, "isDefault" } };
}

} // namespace tw::stores
