import QtQuick
import Tarnwick.Ui
import Tarnwick.Layout
import Tarnwick.Startup

// What the window shows from start-up to the main layout: one full-window screen per gate of
// the chain (StartupGate); while the identity client loads, the background alone at first.
Item {
    id: view
    objectName: "startupView"
    required property StartupGate gate
    required property ConnectingViewModel connectingModel
    required property SignInViewModel signInModel
    required property NameViewModel nameModel
    required property VaultSetupViewModel vaultModel
    required property WorkspaceOnboardingViewModel onboardingModel
    required property LayoutViewModel layoutModel

    ThemedBackground {
        anchors.fill: parent
    }

    // Each gate's screen, made afresh when the gate changes, with its model as initial property.
    // The loader is a focus scope: it holds the focus so that the field a screen marks as focused
    // takes the keyboard as soon as the screen appears.
    Loader {
        id: screen
        objectName: "startupScreen"
        anchors.fill: parent
        focus: true
        function show() {
            switch (view.gate.gate) {
            case StartupGate.IdentityLoading:
                return setSource("ConnectingScreen.qml", { "model": view.connectingModel })
            case StartupGate.SignIn: return setSource("SignInScreen.qml", { "model": view.signInModel })
            case StartupGate.Name: return setSource("NameScreen.qml", { "model": view.nameModel })
            case StartupGate.VaultSetup: return setSource("VaultSetupScreen.qml", { "model": view.vaultModel })
            case StartupGate.Loading: return setSource("LoadingScreen.qml")
            case StartupGate.Onboarding:
                return setSource("WorkspaceOnboardingScreen.qml", { "model": view.onboardingModel })
            case StartupGate.Main:
                return setSource("qrc:/Tarnwick/Layout/MainLayout.qml", { "model": view.layoutModel })
            default: return setSource("")
            }
        }
        Component.onCompleted: show()
    }
    Connections {
        target: view.gate
        function onGateChanged() { screen.show() }
    }
}
