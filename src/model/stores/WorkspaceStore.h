#pragma once

#include "model/records/Workspace.h"
#include "model/stores/StoreBase.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tw::host {
class Preferences;
}

namespace tw::stores {

// A member of a workspace together with the user entry that names it.
struct MemberWithUser {
    model::WorkspaceMember member;
    model::WorkspaceUser user;
};

// The workspaces the backend lists, the active one (remembered in the preference
// "active_workspace_id") and the members and users of the active workspace.
class WorkspaceStore : public StoreBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the stores")
    Q_PROPERTY(QString activeWorkspaceId READ activeWorkspaceId NOTIFY activeWorkspaceChanged)
    Q_PROPERTY(QString activeWorkspaceName READ activeWorkspaceName NOTIFY activeWorkspaceChanged)
    // The signed-in user's id: whose personal tasks "My tasks" shows and who writes comments.
    Q_PROPERTY(QString signedInUserId READ signedInUserId NOTIFY signedInUserChanged)
public:
    explicit WorkspaceStore(host::Preferences &preferences, QObject *parent = nullptr);

    const QList<model::Workspace> &workspaces() const { return m_workspaces; }
    const QList<model::WorkspaceMember> &members() const { return m_members; }
    const QList<model::WorkspaceUser> &users() const { return m_users; }
    const std::optional<model::Workspace> &activeWorkspace() const { return m_active; }
    QString activeWorkspaceId() const { return m_active ? m_active->id : QString(); }
    QString activeWorkspaceName() const { return m_active ? m_active->name : QString(); }
    const model::Workspace *findById(const QString &id) const;
    const model::WorkspaceUser *findUser(const QString &userId) const;
    QString signedInUserId() const { return m_signedInUserId; }
    void setSignedInUserId(const QString &userId);

    // Replaces the list; the active workspace becomes the remembered one when it is listed,
    // else the first, else none, and its id is remembered.
    void setWorkspaces(const QList<model::Workspace> &workspaces);
    // Makes `workspace` active, remembers it and empties members and users until they are
    // fetched again for it.
    void setActiveWorkspace(const model::Workspace &workspace);
    void setMembers(const QList<model::WorkspaceMember> &members, const QList<model::WorkspaceUser> &users);
    // Appends `workspace` and makes it active.
    void addWorkspace(const model::Workspace &workspace);
    // The members of `workspaceId` that have a user entry, each with it.
    QList<MemberWithUser> getMembersForWorkspace(const QString &workspaceId) const;

signals:
    void workspacesReset();
    void activeWorkspaceChanged();
    void signedInUserChanged();
    void membersReset();

private:
    void makeActive(const std::optional<model::Workspace> &workspace);

    host::Preferences &m_preferences;
    QList<model::Workspace> m_workspaces;
    QList<model::WorkspaceMember> m_members;
    QList<model::WorkspaceUser> m_users;
    std::optional<model::Workspace> m_active;
    QString m_signedInUserId;
};

} // namespace tw::stores
