#include "AppContext.h"

#include "host/HostPaths.h"
#include "host/Preferences.h"
#include "vault/IndexDatabase.h"

#include <QWindow>

namespace tw::app {

namespace {
const QString keychainService = QStringLiteral("com.tarnwick.app");
const QString keychainKey = QStringLiteral("clerk-session");
}

QString AppContext::sessionFallbackFile()
{
    return host::HostPaths::join(host::HostPaths::appDataFolder(), QStringLiteral(".tw-clerk-session.json"));
}

AppContext::AppContext(host::Preferences &preferences, const QString &backendBaseUrl, const QString &publishableKey,
                       std::unique_ptr<frame::VaultReconciler> reconciler, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_stores(preferences)
    , m_backend(backendBaseUrl)
    , m_keychain(keychainService, keychainKey, sessionFallbackFile())
    , m_identity(m_identityState, backendBaseUrl, publishableKey)
    , m_session(m_identityState, m_keychain)
    , m_reconciler(reconciler ? std::move(reconciler) : std::make_unique<frame::VaultReconciler>())
    , m_loader(m_stores, m_backend, m_sql, m_files, m_syncState, *m_reconciler)
    , m_gate(m_identity, m_stores.vault(), m_stores.workspaces(), m_loader, m_backend)
    , m_signIn(m_identity)
    , m_name(m_identity)
    , m_vaultSetup(m_stores.vault(), m_files)
    , m_onboarding(m_backend, m_stores.vault(), m_stores.workspaces(), m_files)
{
}

AppContext::~AppContext()
{
    m_backend.setTokenProvider({});
    // The process-wide index connection refers to this context's SQL service.
    vault::releaseDb();
}

void AppContext::start(QWindow *window)
{
    m_session.restore().then(this, [this, window = QPointer<QWindow>(window)](int) {
        m_session.start(window);
        m_identity.start();
    });
}

} // namespace tw::app
