#include "model/stores/ProjectListModel.h"

namespace tw::stores {

void ProjectListModel::setStore(ProjectStore *store)
{
    if (followStore(m_store, store, &ProjectStore::projectAdded, &ProjectStore::projectChanged,
                    &ProjectStore::projectRemoved, &ProjectStore::projectsReset))
        emit inputsChanged();
}

void ProjectListModel::setWorkspaceId(const QString &workspaceId)
{
    if (changeInput(m_workspaceId, workspaceId))
        emit inputsChanged();
}

void ProjectListModel::setAreaId(const QString &areaId)
{
    if (changeInput(m_areaId, areaId))
        emit inputsChanged();
}

void ProjectListModel::setStatus(const QString &status)
{
    if (changeInput(m_status, status))
        emit inputsChanged();
}

QStringList ProjectListModel::allIds() const
{
    QStringList ids;
    if (m_store)
        for (const auto &p : m_store->projects())
            ids.append(p.id);
    return ids;
}

bool ProjectListModel::accepts(const QString &id) const
{
    const model::Project *p = m_store ? m_store->findProject(id) : nullptr;
    return p && (m_workspaceId.isEmpty() || p->workspaceId == m_workspaceId)
        && (m_areaId.isEmpty() || p->areaIds.contains(m_areaId)) && (m_status.isEmpty() || p->status == m_status);
}

QVariant ProjectListModel::data(const QModelIndex &index, int role) const
{
    if (!m_store || !index.isValid() || index.row() >= count())
        return {};
    const model::Project *p = m_store->findProject(ids().at(index.row()));
    if (!p)
        return {};
    switch (role) {
    case IdRole:
        return p->id;
    case Qt::DisplayRole:
    case NameRole:
        return p->name;
    case DescriptionRole:
        return p->description;
    case StatusRole:
        return p->status;
    case AreaIdsRole:
        return p->areaIds;
    case OwnerRole:
        return p->owner;
    case DueDateRole:
        return p->dueDate ? QVariant(*p->dueDate) : QVariant();
    case IsPersonalRole:
        return p->isPersonal();
    case UpdatedAtRole:
        return p->updatedAt;
    default:
        return {};
    }
}

QHash<int, QByteArray> ProjectListModel::roleNames() const
{
    return { { IdRole, "id" }, { NameRole, "name" }, { DescriptionRole, "description" }, { StatusRole, "status" },
             { AreaIdsRole, "areaIds" }, { OwnerRole, "owner" }, { DueDateRole, "dueDate" },
             { IsPersonalRole, "isPersonal" }, { UpdatedAtRole, "updatedAt" } };
}

} // namespace tw::stores
