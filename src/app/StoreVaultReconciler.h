#pragma once

#include "frame/startup/VaultReconciler.h"
#include "vault/watcher/VaultReconciliation.h"

namespace tw::app {

// Start-up's reconciliation of the vault, applied to the application's stores.
class StoreVaultReconciler : public frame::VaultReconciler {
public:
    explicit StoreVaultReconciler(stores::Stores &stores)
        : m_reconciliation(stores)
    {
    }

    QFuture<host::Status> reconcileVault(
        const QString &vaultPath, const QList<model::Workspace> &workspaces) override
    {
        return m_reconciliation.run(vaultPath, workspaces);
    }

private:
    vault::VaultReconciliation m_reconciliation;
};

} // namespace tw::app
