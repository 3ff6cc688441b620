#include "model/stores/RunListModel.h"

#include "model/stores/RunStore.h"

namespace tw::stores {

RunListModel::RunListModel(QObject *parent)
    : RecordListModel(parent)
{
}

void RunListModel::setStore(RunStore *store)
{
    if (followStore(m_store, store, &RunStore::runAdded, &RunStore::runChanged, &RunStore::runRemoved,
                    &RunStore::runsReset))
        emit inputsChanged();
}

void RunListModel::setProjectId(const QString &projectId)
{
    if (changeInput(m_projectId, projectId))
        emit inputsChanged();
}

void RunListModel::setTemplateId(const QString &templateId)
{
    if (changeInput(m_templateId, templateId))
        emit inputsChanged();
}

QStringList RunListModel::allIds() const
{
    QStringList ids;
    if (m_store)
        for (const auto &r : m_store->runs())
            ids.append(r.id);
    return ids;
}

bool RunListModel::accepts(const QString &id) const
{
    const model::FlowRun *r = m_store ? m_store->findById(id) : nullptr;
    return r && (m_projectId.isEmpty() || r->projectId == m_projectId)
        && (m_templateId.isEmpty() || r->templateId == m_templateId);
}

QVariant RunListModel::data(const QModelIndex &index, int role) const
{
    if (!m_store || !index.isValid() || index.row() >= count())
        return {};
    const model::FlowRun *r = m_store->findById(ids().at(index.row()));
    if (!r)
        return {};
    switch (role) {
    case IdRole:
        return r->id;
    case Qt::DisplayRole:
    case NameRole:
        return r->name;
    case StatusRole:
        return r->status;
    case TemplateIdRole:
        return r->templateId;
    case ProjectIdRole:
        return r->projectId;
    case UpdatedAtRole:
        return r->updatedAt;
    default:
        return {};
    }
}

QHash<int, QByteArray> RunListModel::roleNames() const
{
    return { { IdRole, "id" },           { NameRole, "name" },           { StatusRole, "status" },
             { TemplateIdRole, "templateId" }, { ProjectIdRole, "projectId" }, { UpdatedAtRole, "updatedAt" } };
}

} // namespace tw::stores
