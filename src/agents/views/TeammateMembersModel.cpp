/*
 * Shows the active workspace's users, read straight from the workspace store with no copy kept.
 * Member resets and a switch of workspace reset the model, because the row list itself changes.
 * Area changes, task changes and changes to the signed-in person only refresh the data of every
 * row, because area lists, task counts and the current user's name are computed on each read.
 * setInputs swaps both sources together and drops the old connections first.
 */
#include "agents/views/TeammateMembersModel.h"

#include "agents/catalog/TeammateTexts.h"
#include "model/records/Area.h"
#include "model/stores/Stores.h"

namespace tw::agents {

TeammateMembersModel::TeammateMembersModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void TeammateMembersModel::setInputs(stores::Stores *stores, AgentServices *services)
{
    // Returns only when both inputs are unchanged; a change to either one rewires all connections.
    if (m_stores == stores && m_services == services)
        return;
    if (m_stores) {
        m_stores->workspaces().disconnect(this);
        m_stores->projects().disconnect(this);
        m_stores->tasks().disconnect(this);
    }
    if (m_services)
        m_services->disconnect(this);
    m_stores = stores;
    m_services = services;
    if (m_stores) {
        connect(&m_stores->workspaces(), &stores::WorkspaceStore::membersReset, this,
            &TeammateMembersModel::reset);
        connect(&m_stores->workspaces(), &stores::WorkspaceStore::activeWorkspaceChanged, this,
            &TeammateMembersModel::reset);
        connect(&m_stores->projects(), &stores::ProjectStore::areasReset, this,
            &TeammateMembersModel::refreshAll);
        connect(
            &m_stores->projects(), &stores::ProjectStore::areaAdded, this, &TeammateMembersModel::refreshAll);
        connect(&m_stores->projects(), &stores::ProjectStore::areaChanged, this,
            &TeammateMembersModel::refreshAll);
        connect(&m_stores->projects(), &stores::ProjectStore::areaRemoved, this,
            &TeammateMembersModel::refreshAll);
        // Task counts: only changes that can move a person's count matter.
        connect(&m_stores->tasks(), &stores::TaskStore::taskChanged, this,
            [this](const QString &, stores::TaskFields fields) {
                // A qualifying change refreshes every row, not just the new assignee's, which also
                // covers a person who lost the task.
                if (fields
                    & (stores::TaskField::Status | stores::TaskField::AssigneeId
                        | stores::TaskField::AssigneeType))
                    refreshAll();
            });
        connect(&m_stores->tasks(), &stores::TaskStore::tasksReset, this, &TeammateMembersModel::refreshAll);
        connect(&m_stores->tasks(), &stores::TaskStore::taskAdded, this, &TeammateMembersModel::refreshAll);
        connect(&m_stores->tasks(), &stores::TaskStore::taskRemoved, this, &TeammateMembersModel::refreshAll);
    }
    if (m_services)
        connect(m_services, &AgentServices::personChanged, this, &TeammateMembersModel::refreshAll);
    // Resets even when the inputs are null, so cleared stores show no rows.
    reset();
}

void TeammateMembersModel::reset()
{
    beginResetModel();
    endResetModel();
    emit countChanged();
}

void TeammateMembersModel::refreshAll()
{
    // Without rows there is no valid index for dataChanged, so nothing is sent.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1));
}

int TeammateMembersModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_stores ? 0 : int(m_stores->workspaces().users().size());
}

QVariant TeammateMembersModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const model::WorkspaceUser &user = m_stores->workspaces().users().at(index.row());
    switch (role) {
    case UserIdRole:
        return user.id;
    case NameRole: {
        // An empty user id from the services never matches, so no row is named as the signed-in
        // user before one is known.
        if (m_services && !m_services->userId().isEmpty() && m_services->userId() == user.id)
            return currentUserListName(
                m_services->person().firstName, m_services->person().lastName, user.name);
        return user.name;
    }
    case InitialsRole:
        return user.avatarInitials;
    case EmailRole:
        return user.email;
    case AreaNamesRole:
    // Both roles walk the areas in the same order with the same filter, so the n-th colour belongs
    // to the n-th name.
    case AreaColorsRole: {
        // Areas of other workspaces are skipped even when they list this user.
        const QString workspaceId = m_stores->workspaces().activeWorkspaceId();
        QStringList values;
        for (const model::Area &area : m_stores->projects().areas())
            if (area.workspaceId == workspaceId && area.memberIds.contains(user.id))
                values << (role == AreaNamesRole ? area.name : model::areaColor(area.color).color);
        return values;
    }
    case TaskCountRole:
        // Recomputed from the whole task list on every read of this role.
        return taskCountText(countAssigned(m_stores->tasks().tasks(), TeammateKind::Human, user.id));
    default:
        return {};
    }
}

QHash<int, QByteArray> TeammateMembersModel::roleNames() const
{
    return { { UserIdRole, "userId" }, { NameRole, "name" }, { InitialsRole, "initials" },
        { EmailRole, "email" }, { AreaNamesRole, "areaNames" }, { AreaColorsRole, "areaColors" },
        { TaskCountRole, "taskCount" } };
}

} // namespace tw::agents
