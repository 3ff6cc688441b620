/*
 * Lists the flow runs of a RunStore, narrowed by project and template, as a model for pages. Each
 * row is a run id. accepts decides which ids belong, and data looks the run up again by id on
 * every read. One static role table turns a role into a field of the run. The setters emit
 * inputsChanged only when followStore or changeInput reports a change.
 */
#include "model/stores/RunListModel.h"

#include "model/stores/RecordRoles.h"

#include "model/stores/RunStore.h"

namespace tw::stores {

namespace {

// Built once on first call as a function-local static and shared by every RunListModel, so data
// and roleNames always agree on role numbers.
const RecordRoles<model::FlowRun> &roles()
{
    static const RecordRoles<model::FlowRun> table("name",
        {
            { "id", [](const model::FlowRun &r) -> QVariant { return r.id; } },
            { "name", [](const model::FlowRun &r) -> QVariant { return r.name; } },
            { "status", [](const model::FlowRun &r) -> QVariant { return r.status.text(); } },
            { "templateId", [](const model::FlowRun &r) -> QVariant { return r.templateId; } },
            { "projectId", [](const model::FlowRun &r) -> QVariant { return r.projectId; } },
            { "updatedAt", [](const model::FlowRun &r) -> QVariant { return r.updatedAt; } },
        });
    return table;
}

} // namespace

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

bool RunListModel::accepts(const QString &id) const
{
    // m_store is null both before a store is set and after the store is destroyed, and either case
    // rejects every id.
    const model::FlowRun *r = m_store ? m_store->findById(id) : nullptr;
    // An empty filter matches anything. With projectId "p1" and templateId empty, a run of p1 from
    // any template passes, while an id unknown to the store fails.
    return r && (m_projectId.isEmpty() || r->projectId == m_projectId)
        && (m_templateId.isEmpty() || r->templateId == m_templateId);
}

QVariant RunListModel::data(const QModelIndex &index, int role) const
{
    // With no store or an invalid index, read gets a null record rather than a lookup.
    return roles().read(m_store && index.isValid() ? m_store->findById(idAt(index.row())) : nullptr, role);
}

QHash<int, QByteArray> RunListModel::roleNames() const
{
    return roles().names();
}

} // namespace tw::stores
