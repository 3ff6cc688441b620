/*
 * Maps a snapshot of the start-up inputs to the gate the window shows, and keeps that gate
 * current. The constructor wires each input's change signal to evaluate. evaluate rebuilds the
 * snapshot through inputs, installs or clears the backend's token provider, and runs the pure
 * decide function. It emits gateChanged only when the gate moves, and starts the loader once the
 * gate is past sign-in; the loader's flags then feed back into the same evaluation.
 */
#include "StartupGate.h"

#include "StartupLoader.h"
#include "cloud/BackendClient.h"
#include "cloud/IdentityClient.h"
#include "model/stores/VaultStore.h"
#include "model/stores/WorkspaceStore.h"

#include <QPointer>

namespace tw::frame {

// Checks run in gate order and the first failing one wins. For example, a signed-in user with
// first name "  " and no vault gets Name, because the blank name is tested before the vault.
StartupGate::Gate StartupGate::decide(const Inputs &in)
{
    if (!in.identityLoaded)
        return IdentityLoading;
    if (!in.signedIn)
        return SignIn;
    if (in.firstName.trimmed().isEmpty())
        return Name;
    if (!in.vaultSetUp)
        return VaultSetup;
    // Either loader flag still false keeps the spinner; the loader sets both flags even when its
    // loads fail.
    if (!in.indexOpened || !in.workspacesListed)
        return Loading;
    if (!in.hasActiveWorkspace)
        return Onboarding;
    return Main;
}

StartupGate::StartupGate(cloud::IdentityClient &identity, stores::VaultStore &vault,
    stores::WorkspaceStore &workspaces, StartupLoader &loader, cloud::BackendClient &backend, QObject *parent)
    : QObject(parent)
    , m_identity(identity)
    , m_vault(vault)
    , m_workspaces(workspaces)
    , m_loader(loader)
    , m_backend(backend)
{
    connect(&identity, &cloud::IdentityClient::loadedChanged, this, &StartupGate::evaluate);
    connect(&identity, &cloud::IdentityClient::userChanged, this, &StartupGate::evaluate);
    connect(&vault, &stores::VaultStore::setupCompleteChanged, this, &StartupGate::evaluate);
    connect(&loader, &StartupLoader::flagsChanged, this, &StartupGate::evaluate);
    connect(&workspaces, &stores::WorkspaceStore::activeWorkspaceChanged, this, &StartupGate::evaluate);
    // Evaluated once here so the gate and the token provider match inputs that were set before any
    // signal fires.
    evaluate();
}

StartupGate::Inputs StartupGate::inputs() const
{
    Inputs in;
    in.identityLoaded = m_identity.isLoaded();
    in.signedIn = m_identity.isSignedIn();
    in.firstName = m_identity.firstName();
    in.vaultSetUp = m_vault.isSetupComplete();
    in.indexOpened = m_loader.indexOpened();
    in.workspacesListed = m_loader.workspacesListed();
    in.hasActiveWorkspace = m_workspaces.activeWorkspace().has_value();
    return in;
}

void StartupGate::evaluate()
{
    const Inputs in = inputs();
    if (in.identityLoaded && in.signedIn) {
        // The QPointer lets the provider notice that the identity client is gone and answer with
        // an empty token instead.
        QPointer<cloud::IdentityClient> identity(&m_identity);
        m_backend.setTokenProvider([identity]() -> QFuture<std::optional<QString>> {
            if (!identity)
                return QtFuture::makeReadyFuture(std::optional<QString>());
            return identity->sessionToken();
        });
    } else {
        // An empty provider is installed whenever the user is not both loaded and signed in.
        m_backend.setTokenProvider({});
    }

    const Gate next = decide(in);
    // Relies on the enum order: Name and every later gate form the signed-in part. start() runs
    // only after gateChanged has been emitted.
    const bool startLoader = next >= Name && !m_loader.isStarted();
    if (next != m_gate) {
        m_gate = next;
        emit gateChanged();
    }
    if (startLoader)
        m_loader.start(); // its flags come back here through flagsChanged
}

} // namespace tw::frame
