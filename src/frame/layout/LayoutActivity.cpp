#include "LayoutActivity.h"

#include "LayoutServices.h"
#include "model/stores/Stores.h"

namespace tw::frame {

LayoutActivity::LayoutActivity(stores::Stores &stores, LayoutServices &services, QObject *parent)
    : QObject(parent)
    , m_stores(stores)
    , m_services(services)
{
    // A watcher belongs to the vault path it was started with.
    connect(&m_stores.vault(), &stores::VaultStore::vaultPathChanged, this, [this] {
        if (!m_shown || m_stores.vault().vaultPathText() == m_watchedPath)
            return;
        if (!m_watchedPath.isEmpty())
            m_services.stopVaultWatcher();
        m_watchedPath = m_stores.vault().vaultPathText();
        if (!m_watchedPath.isEmpty())
            m_services.startVaultWatcher(m_watchedPath);
    });
}

LayoutActivity::~LayoutActivity()
{
    setShown(false);
}

void LayoutActivity::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (shown)
        start();
    else
        stop();
}

void LayoutActivity::start()
{
    const QString path = m_stores.vault().vaultPathText();
    if (!path.isEmpty()) {
        m_watchedPath = path;
        m_services.startVaultWatcher(path);
    }
    m_services.startPeriodicSync();
    // Pollers of agent tasks live in memory only: after a restart they are started again once.
    if (!m_resumed) {
        m_resumed = true;
        m_stores.tasks().resumeInFlightAgentTasks();
    }
}

void LayoutActivity::stop()
{
    if (!m_watchedPath.isEmpty()) {
        m_watchedPath.clear();
        m_services.stopVaultWatcher();
    }
    m_services.stopPeriodicSync();
}

} // namespace tw::frame
