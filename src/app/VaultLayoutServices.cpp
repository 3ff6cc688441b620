/*
 * Ties the vault watcher and the background sync scheduler to the stores, the sync state and an
 * optional sync engine. The start and stop methods forward to those two members.
 */
#include "app/VaultLayoutServices.h"

#include "cloud/SyncState.h"
#include "cloud/sync/SyncEngine.h"
#include "model/stores/Stores.h"

#include <QGuiApplication>

namespace tw::app {

// The scheduler gets three callbacks. They report the time from the stores' clock, decide whether
// a sync may run (an engine, a configured sync state and engine->canSync() are all required) and
// start a full sync.
VaultLayoutServices::VaultLayoutServices(
    stores::Stores &stores, cloud::SyncState &sync, cloud::sync::SyncEngine *engine)
    : m_watcher(stores)
    , m_engine(engine)
    , m_scheduler([&stores] { return stores.clock().nowMs(); },
          [engine, &sync] { return engine && sync.configured() && engine->canSync(); },
          [engine](std::function<void(bool)> done) { engine->fullSync(std::move(done)); })
{
    // Vault changes are stamped with the stores' clock and reported to the sync state even when
    // there is no engine.
    m_watcher.setOnVaultChange([&stores, &sync] { sync.notifyVaultChange(stores.clock().nowMs()); });
    // Without an engine the scheduler is never connected, so vault changes, key changes and focus
    // can't trigger a sync.
    if (!m_engine)
        return;
    connect(&sync, &cloud::SyncState::vaultChanged, &m_scheduler, &cloud::sync::SyncScheduler::vaultChanged);
    connect(m_engine, &cloud::sync::SyncEngine::keyChanged, &m_scheduler,
        &cloud::sync::SyncScheduler::keyChanged);
    // Focus tracking needs a QGuiApplication; under a plain QCoreApplication the cast gives null
    // and the connection is skipped.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(
            app, &QGuiApplication::applicationStateChanged, &m_scheduler, [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    m_scheduler.windowFocused();
            });
    }
}

void VaultLayoutServices::startPeriodicSync()
{
    // The scheduler starts knowing whether the engine already holds its key.
    if (m_engine)
        m_scheduler.start(m_engine->keyHeld());
}

void VaultLayoutServices::stopPeriodicSync()
{
    m_scheduler.stop();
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
