#pragma once

#include <QObject>
#include <QString>

namespace tw::cloud {
class BackendClient;
}
namespace tw::host {
class FileService;
}
namespace tw::stores {
class Stores;
}
namespace tw::vault {
class VaultSession;
}

namespace tw::cloud {
class SyncState;
}

namespace tw::frame {
class VaultReconciler;

// What start-up loads behind the gates, once the signed-in part of the chain first shows:
//  1. the vault opened once: its folders, the index database, and areas, projects, runs, tasks
//     and templates loaded into their stores (again right after the vault is created in this run);
//  2. the workspace list, once the vault is set up;
//  3. on every change of the active workspace: its sync status, the agent catalog and its members;
//  4. once the index is open, the list is known, the vault path is set and a workspace exists:
//     every workspace's folders, then the start-up reconciliation of the vault.
// `indexOpened` and `workspacesListed` turn true when steps 1 and 2 have finished, successfully or
// not (at once when the vault is not set up). Failures are logged, never shown.
class StartupLoader : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool indexOpened READ indexOpened NOTIFY flagsChanged)
    Q_PROPERTY(bool workspacesListed READ workspacesListed NOTIFY flagsChanged)
public:
    StartupLoader(stores::Stores &stores, cloud::BackendClient &backend, vault::VaultSession &session,
        host::FileService &files, cloud::SyncState &sync, VaultReconciler &reconciler,
        QObject *parent = nullptr);

    // Starts the loading; later calls do nothing.
    void start();
    bool isStarted() const { return m_started; }

    // Step 1. Opens the set-up vault unless it was already opened in this run.
    void openVault();

    bool indexOpened() const { return m_indexOpened; }
    bool workspacesListed() const { return m_workspacesListed; }
    bool reconcileStarted() const { return m_reconcileStarted; }

signals:
    void flagsChanged();
    // The attempt to open the vault and fill the stores has finished.
    void vaultOpenFinished(bool ok);
    // The loads of step 3 for `workspaceId` have all answered.
    void workspaceLoaded(const QString &workspaceId);

private:
    void listWorkspaces();
    void loadActiveWorkspace();
    void maybeReconcile();
    void setIndexOpened();
    void setWorkspacesListed();

    stores::Stores &m_stores;
    cloud::BackendClient &m_backend;
    vault::VaultSession &m_session;
    host::FileService &m_files;
    cloud::SyncState &m_sync;
    VaultReconciler &m_reconciler;
    bool m_started = false;
    bool m_vaultOpenStarted = false;
    bool m_vaultOpening = false;
    bool m_listRequested = false;
    bool m_indexOpened = false;
    bool m_workspacesListed = false;
    bool m_reconcileStarted = false;
    QString m_loadedWorkspaceId;
};

} // namespace tw::frame
