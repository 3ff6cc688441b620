#pragma once

#include "agents/views/AgentRuntime.h"
#include "cloud/BackendClient.h"
#include "cloud/IdentityClient.h"
#include "cloud/IdentityState.h"
#include "cloud/SessionPersistence.h"
#include "cloud/SyncState.h"
#include "cloud/settings/KeysPanelModel.h"
#include "cloud/settings/SettingsServices.h"
#include "cloud/settings/SyncPanelModel.h"
#include "cloud/sync/SyncEngine.h"
#include "cloud/voice/VoiceServices.h"
#include "docs/page/DocServices.h"
#include "frame/layout/LayoutActivity.h"
#include "frame/layout/LayoutServices.h"
#include "frame/layout/LayoutViewModel.h"
#include "frame/startup/ConnectingViewModel.h"
#include "frame/startup/NameViewModel.h"
#include "frame/startup/SignInViewModel.h"
#include "frame/startup/StartupGate.h"
#include "frame/startup/StartupLoader.h"
#include "frame/startup/VaultReconciler.h"
#include "frame/startup/VaultSetupViewModel.h"
#include "frame/startup/WorkspaceOnboardingViewModel.h"
#include "frame/updates/UpdateHost.h"
#include "frame/updates/UpdateState.h"
#include "host/FileService.h"
#include "host/Keychain.h"
#include "host/SqlService.h"
#include "model/records/Clock.h"
#include "model/stores/Stores.h"
#include "vault/VaultSession.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QWindow;

namespace tw::host {
class Preferences;
}

namespace tw::app {

// What keeps one application context apart from another in the same process: the folder of its
// saved sign-in session (and the keychain entry that goes with it) and the room server its shared
// documents go through. The application runs one context with the defaults; tests of two signed-in
// users in one process give each context its own.
struct AppPlaces {
    QString dataFolder; // empty: the per-user data folder of the application
    std::optional<QString> collabHost; // none: the build's collaboration host
};

// Everything the application holds for the life of the process: the host services, the stores,
// the backend and identity clients, the saved sign-in session, and the start-up gate chain with
// its loading steps and screens. The root view receives it as its required property `app` and
// hands each screen the typed part it shows.
class AppContext : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application shell")
    Q_PROPERTY(tw::frame::StartupGate *gate READ gate CONSTANT)
    Q_PROPERTY(tw::frame::ConnectingViewModel *connectingModel READ connectingModel CONSTANT)
    Q_PROPERTY(tw::frame::SignInViewModel *signInModel READ signInModel CONSTANT)
    Q_PROPERTY(tw::frame::NameViewModel *nameModel READ nameModel CONSTANT)
    Q_PROPERTY(tw::frame::VaultSetupViewModel *vaultModel READ vaultModel CONSTANT)
    Q_PROPERTY(tw::frame::WorkspaceOnboardingViewModel *onboardingModel READ onboardingModel CONSTANT)
    Q_PROPERTY(tw::frame::LayoutViewModel *layoutModel READ layoutModel CONSTANT)
    Q_PROPERTY(tw::stores::Stores *stores READ storesObject CONSTANT)
    Q_PROPERTY(tw::frame::UpdateState *updates READ updates CONSTANT)
public:
    // The file holding the saved sign-in session where no keychain service runs, in the data
    // folder `dataFolder` (empty: the application's).
    static QString sessionFallbackFile(const QString &dataFolder = {});

    // `backendBaseUrl` is the backend service's address (main passes the build setting).
    // `reconciler` is the start-up reconciliation of the vault and `services` the vault watcher and
    // periodic sync the main layout runs; none means the application's own. `updateHost` is where
    // updates come from; none means nowhere (nothing is ever offered). `places` are the
    // application's own unless a second context in the process needs its own.
    AppContext(host::Preferences &preferences, const QString &backendBaseUrl, const QString &publishableKey,
        std::unique_ptr<frame::VaultReconciler> reconciler = nullptr,
        std::unique_ptr<frame::LayoutServices> services = nullptr,
        std::unique_ptr<frame::UpdateHost> updateHost = nullptr, const AppPlaces &places = {},
        QObject *parent = nullptr);
    ~AppContext() override;

    // Restores the saved sign-in session, starts saving it (also when `window` is hidden) and then
    // starts the identity client, which sets the gate chain going.
    void start(QWindow *window);

    host::Preferences &preferences() { return m_preferences; }
    host::FileService &files() { return m_files; }
    host::SqlService &sql() { return m_sql; }
    const model::Clock &clock() const { return m_clock; }
    vault::VaultSession &vaultSession() { return m_vaultSession; }
    stores::Stores &stores() { return m_stores; }
    stores::Stores *storesObject() { return &m_stores; }
    cloud::BackendClient &backend() { return m_backend; }
    cloud::IdentityState &identityState() { return m_identityState; }
    cloud::SessionPersistence &session() { return m_session; }
    cloud::SyncState &syncState() { return m_syncState; }
    cloud::sync::SyncEngine &syncEngine() { return m_syncEngine; }
    cloud::settings::SettingsServices &settings() { return m_settings; }
    frame::StartupLoader &loader() { return m_loader; }
    frame::LayoutActivity &layoutActivity() { return m_layoutActivity; }
    frame::UpdateState *updates() { return &m_updates; }
    agents::AgentRuntime &agents() { return m_agents; }
    docs::DocServices &docServices() { return m_docServices; }

    frame::StartupGate *gate() { return &m_gate; }
    frame::ConnectingViewModel *connectingModel() { return &m_connecting; }
    cloud::IdentityClient *identity() { return &m_identity; }
    frame::SignInViewModel *signInModel() { return &m_signIn; }
    frame::NameViewModel *nameModel() { return &m_name; }
    frame::VaultSetupViewModel *vaultModel() { return &m_vaultSetup; }
    frame::WorkspaceOnboardingViewModel *onboardingModel() { return &m_onboarding; }
    frame::LayoutViewModel *layoutModel() { return &m_layout; }

private:
    // The main layout is shown at the last gate: fresh state each time it appears, and its
    // background work running only while it is shown.
    void followGate();
    void followUser();

    host::Preferences &m_preferences;
    model::Clock m_clock; // the one "now" of the application
    host::SqlService m_sql; // before the session: the index connection refers to it to the end
    vault::VaultSession m_vaultSession;
    host::FileService m_files;
    stores::Stores m_stores;
    cloud::BackendClient m_backend;
    host::Keychain m_keychain;
    cloud::IdentityState m_identityState;
    cloud::IdentityClient m_identity;
    cloud::SessionPersistence m_session;
    cloud::SyncState m_syncState;
    cloud::sync::SyncEngine m_syncEngine; // holds the sync key, in memory only
    cloud::settings::SyncPanelModel m_syncPanel;
    cloud::settings::KeysPanelModel m_keysPanel;
    cloud::settings::SettingsServices m_settings;
    docs::DocServices m_docServices; // the collaboration host, session token and user for shared rooms
    cloud::voice::VoiceServices m_voice; // the microphone and the backend's transcription
    agents::AgentRuntime m_agents; // dispatch, delivery and the simulation, as the stores' agent hooks
    std::unique_ptr<frame::VaultReconciler> m_reconciler;
    frame::StartupLoader m_loader;
    frame::StartupGate m_gate;
    frame::ConnectingViewModel m_connecting;
    frame::SignInViewModel m_signIn;
    frame::NameViewModel m_name;
    frame::VaultSetupViewModel m_vaultSetup;
    frame::WorkspaceOnboardingViewModel m_onboarding;
    std::unique_ptr<frame::LayoutServices> m_layoutServices;
    frame::LayoutViewModel m_layout;
    frame::LayoutActivity m_layoutActivity;
    std::unique_ptr<frame::UpdateHost> m_updateHost;
    frame::UpdateState m_updates;
};

} // namespace tw::app
