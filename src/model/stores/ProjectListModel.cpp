/*
 * Lists a ProjectStore's project ids for QML, filtered by workspace, area and status, and serves
 * each row's fields through one shared role table. setStore hands the store to followStore, which
 * wires its add, change, remove and reset signals to the base class's row updates. The filter
 * setters go through changeInput, which rebuilds the rows. Each setter emits inputsChanged only
 * when its value actually changed.
 */
#include "model/stores/ProjectListModel.h"

#include "model/stores/RecordRoles.h"

namespace tw::stores {

namespace {

const RecordRoles<model::Project> &roles()
{
    // Built on first use and shared by every instance. Entry order fixes the role numbers (id is
    // Qt::UserRole + 1, name is + 2, and so on), and "name" also answers Qt::DisplayRole.
    static const RecordRoles<model::Project> table("name",
        {
            { "id", [](const model::Project &p) -> QVariant { return p.id; } },
            { "name", [](const model::Project &p) -> QVariant { return p.name; } },
            { "description", [](const model::Project &p) -> QVariant { return p.description; } },
            { "status", [](const model::Project &p) -> QVariant { return p.status.text(); } },
            { "areaIds", [](const model::Project &p) -> QVariant { return p.areaIds; } },
            { "owner", [](const model::Project &p) -> QVariant { return p.owner; } },
            { "dueDate", [](const model::Project &p) { return optionalRole(p.dueDate); } },
            { "isPersonal", [](const model::Project &p) -> QVariant { return p.isPersonal(); } },
            { "updatedAt", [](const model::Project &p) -> QVariant { return p.updatedAt; } },
        });
    return table;
}

} // namespace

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

bool ProjectListModel::accepts(const QString &id) const
{
    const model::Project *p = m_store ? m_store->findProject(id) : nullptr;
    // An empty filter lets every project through. An id the store lacks, or no store at all, is
    // rejected; for example, with workspaceId "w1" and the others empty, any w1 project of any
    // status is accepted.
    return p && (m_workspaceId.isEmpty() || p->workspaceId == m_workspaceId)
        && (m_areaId.isEmpty() || p->areaIds.contains(m_areaId))
        && (m_status.isEmpty() || p->status.text() == m_status);
}

QVariant ProjectListModel::data(const QModelIndex &index, int role) const
{
    // A missing store, an invalid index or a vanished project passes null, which read() turns into
    // an invalid value.
    return roles().read(m_store && index.isValid() ? m_store->findProject(idAt(index.row())) : nullptr, role);
}

QHash<int, QByteArray> ProjectListModel::roleNames() const
{
    return roles().names();
}

} // namespace tw::stores
