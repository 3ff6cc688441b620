#pragma once

#include <QString>

namespace tw::frame {

// The background work the main layout keeps running while it is shown: the vault watcher that
// brings in files changed outside the application, and the periodic sync of the vault. Their
// subsystems provide the real implementations; this default does nothing, so the layout can
// start and stop them before those subsystems exist. Each start is matched by one stop.
class LayoutServices {
public:
    virtual ~LayoutServices() = default;

    // Starts watching the vault at `vaultPath` (absolute) for outside changes.
    virtual void startVaultWatcher(const QString &vaultPath) { (void)vaultPath; }
    virtual void stopVaultWatcher() { }
    // Starts the periodic sync of the active workspace's vault.
    virtual void startPeriodicSync() { }
    virtual void stopPeriodicSync() { }
};

} // namespace tw::frame
