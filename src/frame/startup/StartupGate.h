#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

namespace tw::cloud {
class BackendClient;
}
namespace tw::stores {
class VaultStore;
class WorkspaceStore;
}

namespace tw::cloud {
class IdentityClient;
}

namespace tw::frame {
class StartupLoader;

// The chain of start-up gates. It has no memory of its own: it follows the identity client, the
// user's first name, the vault's setup flag, the loader's two flags and the active workspace, and
// is evaluated again whenever one of them changes. The first gate that holds decides what the
// window shows (StartupView switches on `gate`). While a user is signed in the backend client's
// token provider is installed; the loader starts the first time the signed-in part shows.
class StartupGate : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application context")
    Q_PROPERTY(Gate gate READ gate NOTIFY gateChanged)
public:
    enum Gate {
        IdentityLoading = 1, // nothing but the theme's background
        SignIn,
        Name,
        VaultSetup,
        Loading, // the centred spinner
        Onboarding,
        Main,
    };
    Q_ENUM(Gate)

    struct Inputs {
        bool identityLoaded = false;
        bool signedIn = false;
        QString firstName;
        bool vaultSetUp = false;
        bool indexOpened = false;
        bool workspacesListed = false;
        bool hasActiveWorkspace = false;
    };
    static Gate decide(const Inputs &inputs);

    StartupGate(cloud::IdentityClient &identity, stores::VaultStore &vault,
        stores::WorkspaceStore &workspaces, StartupLoader &loader, cloud::BackendClient &backend,
        QObject *parent = nullptr);

    Gate gate() const { return m_gate; }

    Inputs inputs() const;
    // Re-reads every input; called on each change and once at construction.
    void evaluate();

signals:
    void gateChanged();

private:
    cloud::IdentityClient &m_identity;
    stores::VaultStore &m_vault;
    stores::WorkspaceStore &m_workspaces;
    StartupLoader &m_loader;
    cloud::BackendClient &m_backend;
    Gate m_gate = IdentityLoading;
};

} // namespace tw::frame
