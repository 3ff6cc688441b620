#include "app/VaultLayoutServices.h"

#include "cloud/SyncState.h"
#include "model/stores/Stores.h"

namespace tw::app {

VaultLayoutServices::VaultLayoutServices(stores::Stores &stores, cloud::SyncState &sync)
    : m_watcher(stores)
{
    m_watcher.setOnVaultChange([&stores, &sync] { sync.notifyVaultChange(stores.clock().nowMs()); });
}

void VaultLayoutServices::startVaultWatcher(const QString &vaultPath)
{
    m_watcher.start(vaultPath);
}

void VaultLayoutServices::stopVaultWatcher()
{
    m_watcher.stop();
}

} // namespace tw::app
