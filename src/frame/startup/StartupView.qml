import QtQuick
import Tarnwick.Ui
import Tarnwick.Layout
import Tarnwick.Startup

// What the window shows from start-up to the main layout: one full-window screen per gate of
// the chain (StartupGate), nothing but the background while the identity client loads.
Item {
    id: view
    objectName: "startupView"
    required property StartupGate gate
    required property SignInViewModel signInModel
    required property NameViewModel nameModel
    required property VaultSetupViewModel vaultModel
    required property WorkspaceOnboardingViewModel onboardingModel
    required property LayoutViewModel layoutModel

    ThemedBackground {
        anchors.fill: parent
    }

    Loader {
        id: screen
        objectName: "startupScreen"
        anchors.fill: parent
        sourceComponent: {
            switch (view.gate.gate) {
            case StartupGate.SignIn: return signIn
            case StartupGate.Name: return name
            case StartupGate.VaultSetup: return vaultSetup
            case StartupGate.Loading: return loading
            case StartupGate.Onboarding: return onboarding
            case StartupGate.Main: return main
            default: return null
            }
        }
    }

    Component {
        id: signIn
        SignInScreen { model: view.signInModel }
    }
    Component {
        id: name
        NameScreen { model: view.nameModel }
    }
    Component {
        id: vaultSetup
        VaultSetupScreen { model: view.vaultModel }
    }
    Component {
        id: loading
        Item {
            objectName: "loadingScreen"
            Spinner {
                objectName: "loadingSpinner"
                anchors.centerIn: parent
                size: 24
                lineWidth: 2
            }
        }
    }
    Component {
        id: onboarding
        WorkspaceOnboardingScreen { model: view.onboardingModel }
    }
    Component {
        id: main
        MainLayout { model: view.layoutModel }
    }
}
