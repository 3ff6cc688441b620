/*
 * Connects the sidebar's workspace switcher to the workspace store. It owns the rows model and
 * both dialog models, and passes the store's changes on as `workspacesChanged`. It remembers the
 * last active id so that an `activeWorkspaceChanged` naming the same workspace refreshes the
 * properties without emitting `switched`. Choosing a workspace goes through the store, and the
 * store's signal then drives these emissions.
 */
#include "frame/layout/WorkspaceSwitcherModel.h"

#include "cloud/SyncState.h"
#include "model/stores/Stores.h"

namespace tw::frame {

WorkspaceSwitcherModel::WorkspaceSwitcherModel(
    stores::Stores &stores, cloud::BackendClient *backend, cloud::SyncState *syncState, QObject *parent)
    : QObject(parent)
    , m_stores(stores)
    , m_syncState(syncState)
    , m_activeWorkspaceId(stores.workspaces().activeWorkspaceId())
    , m_rows(stores.workspaces())
    , m_createDialog(QStringLiteral("create"), backend, stores.workspaces())
    , m_joinDialog(QStringLiteral("join"), backend, stores.workspaces())
{
    auto &workspaces = stores.workspaces();
    connect(&workspaces, &stores::WorkspaceStore::activeWorkspaceChanged, this, [this] {
        const QString id = m_stores.workspaces().activeWorkspaceId();
        // For example, going from "a" to "a" emits only `workspacesChanged`, while going from "a"
        // to "b" emits `workspacesChanged` and then `switched`.
        const bool changedWorkspace = id != m_activeWorkspaceId;
        m_activeWorkspaceId = id;
        emit workspacesChanged();
        if (changedWorkspace)
            emit switched();
    });
    // A list reset only refreshes the properties; it never counts as a switch.
    connect(&workspaces, &stores::WorkspaceStore::workspacesReset, this,
        &WorkspaceSwitcherModel::workspacesChanged);
}

void WorkspaceSwitcherModel::reset()
{
    // Updating the remembered id here means the store's next signal for this workspace will not
    // emit `switched`.
    m_activeWorkspaceId = m_stores.workspaces().activeWorkspaceId();
    emit workspacesChanged();
}

bool WorkspaceSwitcherModel::hasActiveWorkspace() const
{
    return m_stores.workspaces().activeWorkspace().has_value();
}

QString WorkspaceSwitcherModel::activeWorkspaceName() const
{
    return m_stores.workspaces().activeWorkspaceName();
}

QString WorkspaceSwitcherModel::activeWorkspaceId() const
{
    return m_stores.workspaces().activeWorkspaceId();
}

void WorkspaceSwitcherModel::chooseWorkspace(const QString &workspaceId)
{
    const model::Workspace *workspace = m_stores.workspaces().findById(workspaceId);
    // An unknown id is ignored, and the sync state is left alone.
    if (!workspace)
        return;
    // The sync state is reset for the chosen id before the store changes its active workspace.
    if (m_syncState)
        m_syncState->resetForWorkspace(workspaceId);
    m_stores.workspaces().setActiveWorkspace(*workspace);
}

} // namespace tw::frame
