/*
 * Holds the listed workspaces, the active one and the active workspace's members and users. Each
 * method that changes the active workspace stores its id under the preference key and goes through
 * makeActive, which emits activeWorkspaceChanged only when the value differs. The four methods
 * that change lists or the active workspace end by emitting changed.
 */
#include "model/stores/WorkspaceStore.h"

#include "host/Preferences.h"

namespace tw::stores {

namespace {
const QString kActiveWorkspaceKey = QStringLiteral("active_workspace_id");
}

WorkspaceStore::WorkspaceStore(host::Preferences &preferences, QObject *parent)
    : StoreBase(parent)
    , m_preferences(preferences)
{
}

const model::Workspace *WorkspaceStore::findById(const QString &id) const
{
    for (const auto &w : m_workspaces)
        if (w.id == id)
            return &w;
    return nullptr;
}

const model::WorkspaceUser *WorkspaceStore::findUser(const QString &userId) const
{
    for (const auto &u : m_users)
        if (u.id == userId)
            return &u;
    return nullptr;
}

void WorkspaceStore::setWorkspaces(const QList<model::Workspace> &workspaces)
{
    m_workspaces = workspaces;
    // Emitted before the active workspace is chosen, so listeners see the new list while the old
    // one is still active.
    emit workspacesReset();
    std::optional<model::Workspace> chosen;
    // Example: with a remembered id b and a new list [a, c], b is not found, so a is chosen and
    // its id stored; an empty list chooses none and leaves the preference as it was.
    if (const auto *remembered = findById(m_preferences.value(kActiveWorkspaceKey)))
        chosen = *remembered;
    else if (!m_workspaces.isEmpty())
        chosen = m_workspaces.first();
    if (chosen)
        m_preferences.setValue(kActiveWorkspaceKey, chosen->id);
    makeActive(chosen);
    emit changed();
}

void WorkspaceStore::setActiveWorkspace(const model::Workspace &workspace)
{
    m_preferences.setValue(kActiveWorkspaceKey, workspace.id);
    makeActive(workspace);
    // Members and users belong to the previous workspace, so they are emptied rather than shown
    // under the new one.
    m_members.clear();
    m_users.clear();
    emit membersReset();
    emit changed();
}

void WorkspaceStore::setMembers(
    const QList<model::WorkspaceMember> &members, const QList<model::WorkspaceUser> &users)
{
    m_members = members;
    m_users = users;
    emit membersReset();
    emit changed();
}

void WorkspaceStore::addWorkspace(const model::Workspace &workspace)
{
    m_workspaces.append(workspace);
    emit workspacesReset();
    m_preferences.setValue(kActiveWorkspaceKey, workspace.id);
    makeActive(workspace);
    emit changed();
}

QList<MemberWithUser> WorkspaceStore::getMembersForWorkspace(const QString &workspaceId) const
{
    QList<MemberWithUser> result;
    for (const auto &m : m_members) {
        if (m.workspaceId != workspaceId)
            continue;
        // Members with no matching user entry are dropped, not returned half-filled.
        if (const auto *user = findUser(m.userId))
            result.append({ m, *user });
    }
    return result;
}

void WorkspaceStore::makeActive(const std::optional<model::Workspace> &workspace)
{
    if (m_active == workspace)
        return;
    m_active = workspace;
    emit activeWorkspaceChanged();
}

void WorkspaceStore::setSignedInUserId(const QString &userId)
{
    if (m_signedInUserId == userId)
        return;
    m_signedInUserId = userId;
    emit signedInUserChanged();
}

} // namespace tw::stores
