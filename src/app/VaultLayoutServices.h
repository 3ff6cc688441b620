#pragma once

#include "frame/layout/LayoutServices.h"
#include "vault/watcher/VaultWatcher.h"

namespace tw::cloud {
class SyncState;
}
namespace tw::stores {
class Stores;
}

namespace tw::app {

// The main layout's background work on the vault: the watcher that brings in files changed by
// other programs and tells the sync state that the vault changed. The periodic sync is the sync
// engine's and does nothing here yet.
class VaultLayoutServices : public frame::LayoutServices {
public:
    VaultLayoutServices(stores::Stores &stores, cloud::SyncState &sync);

    void startVaultWatcher(const QString &vaultPath) override;
    void stopVaultWatcher() override;

    vault::VaultWatcher &watcher() { return m_watcher; }

private:
    vault::VaultWatcher m_watcher;
};

} // namespace tw::app
