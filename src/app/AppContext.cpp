/*
 * Builds the application's services in member order, wiring each to the ones declared before it
 * through references and lambdas that are only called later. It then connects the start-up gate
 * and the identity's user to the main layout and the agent services. When no reconciler, layout
 * services or update host is passed, the application's own is used. start restores the saved
 * session first and only then starts saving it, the identity client and the connecting screen.
 */
#include "AppContext.h"

#include "app/StoreVaultReconciler.h"
#include "app/VaultLayoutServices.h"
#include "cloud/voice/QtAudioCapture.h"
#include "host/HostPaths.h"
#include "host/Preferences.h"
#include "vault/VaultLayout.h"

#include <tarnwick/BuildSettings.h>

#include <QWindow>

namespace tw::app {

namespace {
const QString keychainService = QStringLiteral("com.tarnwick.app");
const QString keychainKey = QStringLiteral("clerk-session");

// A context with a data folder of its own keeps its session in a keychain entry of its own too,
// so that two of them never sign each other in or out.
QString keychainKeyFor(const QString &dataFolder)
{
    // An empty folder keeps the base key; any other folder is appended after a colon, giving each
    // folder an entry of its own.
    return dataFolder.isEmpty() ? keychainKey : keychainKey + QLatin1Char(':') + dataFolder;
}
} // namespace

QString AppContext::sessionFallbackFile(const QString &dataFolder)
{
    // The same rule as the keychain key: an empty folder means the application's data folder.
    return host::HostPaths::join(dataFolder.isEmpty() ? host::HostPaths::appDataFolder() : dataFolder,
        QStringLiteral(".tw-clerk-session.json"));
}

AppContext::AppContext(host::Preferences &preferences, const QString &backendBaseUrl,
    const QString &publishableKey, std::unique_ptr<frame::VaultReconciler> reconciler,
    std::unique_ptr<frame::LayoutServices> services, std::unique_ptr<frame::UpdateHost> updateHost,
    const AppPlaces &places, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_vaultSession(m_sql)
    , m_stores(preferences, m_clock, m_vaultSession)
    , m_backend(backendBaseUrl)
    , m_keychain(keychainService, keychainKeyFor(places.dataFolder), sessionFallbackFile(places.dataFolder))
    , m_identity(m_identityState, backendBaseUrl, publishableKey, m_clock)
    , m_session(m_identityState, m_keychain)
    , m_syncEngine(m_backend, m_stores.fileService(), m_syncState, m_clock,
          cloud::sync::SyncEnvironment {
              [this] {
                  // An empty string tells the sync engine that no vault path is set yet.
                  return m_stores.vault().hasVaultPath() ? m_stores.vault().vaultPathText() : QString();
              },
              [this] { return m_stores.workspaces().activeWorkspaceId(); },
              [this] { return vault::folderSlug(m_stores.workspaces().activeWorkspaceName()); },
              [this] { return m_identity.userId(); },
              [this] { return m_identity.sessionToken(); },
              {},
          })
    , m_syncPanel(
          m_syncEngine, m_syncState, [this] { return m_stores.workspaces().activeWorkspaceName(); },
          [this] { return m_stores.vault().hasVaultPath(); })
    , m_keysPanel(m_backend)
    , m_settings(m_syncPanel, m_keysPanel, [this] { m_identity.signOut(); })
    , m_docServices(
          places.collabHost.value_or(QString::fromUtf8(build::collabHost)),
          [this] { return m_identity.sessionToken(); },
          [this] {
              // When signed out, the doc services get a default-constructed LocalUser.
              const auto &user = m_identity.user();
              return user ? docs::LocalUser { user->id, user->firstName, user->lastName, user->primaryEmail }
                          : docs::LocalUser();
          })
    , m_voice([] { return std::make_unique<cloud::voice::QtAudioCapture>(); },
          [this](const QByteArray &recording, const QString &mediaType) {
              // Each recording is sent with its media type to the backend's transcription service.
              return m_backend.transcription().audio(recording, mediaType);
          })
    , m_agents(m_stores, m_backend)
    , m_reconciler(reconciler ? std::move(reconciler) : std::make_unique<StoreVaultReconciler>(m_stores))
    , m_loader(m_stores, m_backend, m_vaultSession, m_files, m_syncState, *m_reconciler)
    , m_gate(m_identity, m_stores.vault(), m_stores.workspaces(), m_loader, m_backend)
    , m_connecting(m_identity)
    , m_signIn(m_identity)
    , m_name(m_identity)
    , m_vaultSetup(m_stores.vault(), m_files)
    , m_onboarding(m_backend, m_stores.vault(), m_stores.workspaces(), m_files, m_clock)
    , m_layoutServices(services ? std::move(services)
                                : std::make_unique<VaultLayoutServices>(m_stores, m_syncState, &m_syncEngine))
    , m_layout(m_stores, &m_backend, &m_syncState)
    , m_layoutActivity(m_stores, *m_layoutServices)
    , m_updateHost(updateHost ? std::move(updateHost) : std::make_unique<frame::NoUpdateHost>())
    , m_updates(*m_updateHost)
{
    // These setters run before the direct calls to followUser and followGate below, so the first
    // pass already reaches every service.
    m_layout.setUpdates(&m_updates);
    // Connected before any view: the layout's state is fresh by the time the view shows it.
    m_layout.setPageServices(&m_settings);
    m_layout.setDocServices(&m_docServices);
    m_layout.setAgentServices(&m_agents.services());
    m_layout.setVoiceServices(&m_voice);
    // Both handlers are also called once directly, because the signals only report later changes.
    connect(&m_gate, &frame::StartupGate::gateChanged, this, &AppContext::followGate);
    connect(&m_identity, &cloud::IdentityClient::userChanged, this, &AppContext::followUser);
    followUser();
    followGate();
}

AppContext::~AppContext()
{
    // Runs before the members are destroyed in reverse declaration order, so the layout's
    // background work stops while everything it uses still exists.
    m_layoutActivity.setShown(false);
    m_backend.setTokenProvider({});
}

void AppContext::followGate()
{
    // Only the Main gate shows the layout; moving between start-up screens changes nothing here.
    const bool shown = m_gate.gate() == frame::StartupGate::Main;
    if (shown == m_layoutActivity.isShown())
        return;
    if (shown) {
        // The layout is reset before setShown, so its background work starts on fresh state.
        m_layout.reset();
        m_updates.layoutShown(); // the first time only: the one update check of this run
        m_agents.resumeOnce(); // the first time only: agent tasks left in flight by the last run
    } else {
        m_layout.shortcuts()->attachWindow(
            nullptr); // no layout shortcuts or drag strip on the start-up screens
    }
    m_layoutActivity.setShown(shown);
}

void AppContext::followUser()
{
    // Runs on every userChanged, signed in or not; the layout and the agent services both get the
    // identity's current fields.
    m_layout.setSignedInUser(
        { m_identity.userId(), m_identity.firstName(), m_identity.fullName(), m_identity.primaryEmail() });
    m_agents.services().setPerson(
        { m_identity.userId(), m_identity.firstName(), m_identity.lastName(), m_identity.fullName() });
}

void AppContext::start(QWindow *window)
{
    // The window is held as a QPointer, so a window destroyed before the restore finishes reaches
    // m_session.start as null. The session, identity and connecting screen start only once the
    // restore answers, whatever its result.
    m_session.restore().then(this, [this, window = QPointer<QWindow>(window)](int) {
        m_session.start(window);
        m_identity.start();
        m_connecting.start();
    });
}

} // namespace tw::app
