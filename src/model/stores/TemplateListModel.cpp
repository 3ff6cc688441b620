#include "model/stores/TemplateListModel.h"

namespace tw::stores {

void TemplateListModel::setStore(TemplateStore *store)
{
    if (followStore(m_store, store, &TemplateStore::templateAdded, &TemplateStore::templateChanged,
                    &TemplateStore::templateRemoved, &TemplateStore::templatesReset))
        emit inputsChanged();
}

void TemplateListModel::setWorkspaceId(const QString &workspaceId)
{
    if (changeInput(m_workspaceId, workspaceId))
        emit inputsChanged();
}

void TemplateListModel::setAreaId(const QString &areaId)
{
    if (changeInput(m_areaId, areaId))
        emit inputsChanged();
}

QStringList TemplateListModel::allIds() const
{
    QStringList ids;
    if (m_store)
        for (const auto &t : m_store->templates())
            ids.append(t.id);
    return ids;
}

bool TemplateListModel::accepts(const QString &id) const
{
    const model::FlowTemplate *t = m_store ? m_store->findById(id) : nullptr;
    return t && (m_workspaceId.isEmpty() || t->workspaceId == m_workspaceId)
        && (m_areaId.isEmpty() || t->areaId == m_areaId);
}

QVariant TemplateListModel::data(const QModelIndex &index, int role) const
{
    if (!m_store || !index.isValid() || index.row() >= count())
        return {};
    const model::FlowTemplate *t = m_store->findById(ids().at(index.row()));
    if (!t)
        return {};
    switch (role) {
    case IdRole:
        return t->id;
    case Qt::DisplayRole:
    case NameRole:
        return t->name;
    case DescriptionRole:
        return t->description;
    case TagsRole:
        return t->tags;
    case AreaIdRole:
        return t->areaId ? QVariant(*t->areaId) : QVariant();
    case TaskCountRole:
        return int(t->tasks.size());
    case UpdatedAtRole:
        return t->updatedAt;
    default:
        return {};
    }
}

QHash<int, QByteArray> TemplateListModel::roleNames() const
{
    return { { IdRole, "id" }, { NameRole, "name" }, { DescriptionRole, "description" }, { TagsRole, "tags" },
             { AreaIdRole, "areaId" }, { TaskCountRole, "taskCount" }, { UpdatedAtRole, "updatedAt" } };
}

} // namespace tw::stores
