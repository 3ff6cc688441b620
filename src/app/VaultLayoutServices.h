#pragma once

#include "cloud/sync/SyncScheduler.h"
#include "frame/layout/LayoutServices.h"
#include "vault/watcher/VaultWatcher.h"

namespace tw::cloud {
class SyncState;
}
namespace tw::cloud::sync {
class SyncEngine;
}
namespace tw::stores {
class Stores;
}

namespace tw::app {

// The main layout's background work on the vault: the watcher that brings in files changed by
// other programs and tells the sync state that the vault changed, and the scheduler of the
// background sync (vault changes, the key arriving, the window gaining focus, the sweep).
class VaultLayoutServices : public QObject, public frame::LayoutServices {
    Q_OBJECT
public:
    // Without an engine the periodic sync does nothing.
    VaultLayoutServices(
        stores::Stores &stores, cloud::SyncState &sync, cloud::sync::SyncEngine *engine = nullptr);

    void startVaultWatcher(const QString &vaultPath) override;
    void stopVaultWatcher() override;
    void startPeriodicSync() override;
    void stopPeriodicSync() override;

    vault::VaultWatcher &watcher() { return m_watcher; }

private:
    vault::VaultWatcher m_watcher;
    cloud::sync::SyncEngine *m_engine;
    cloud::sync::SyncScheduler m_scheduler;
};

} // namespace tw::app
