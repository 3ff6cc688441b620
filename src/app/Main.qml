import QtQuick
import QtQuick.Window
import Tarnwick.Ui
import Tarnwick.Startup
import Tarnwick.App

// The application's one window. Its size, title and flags come from the start-up
// configuration (WindowSetup.cpp); it is shown once they are applied. It shows the start-up
// gate chain, which ends in the main layout.
Window {
    id: root
    objectName: "main"
    required property AppContext app
    visible: false
    color: Theme.background

    StartupView {
        anchors.fill: parent
        gate: root.app.gate
        connectingModel: root.app.connectingModel
        signInModel: root.app.signInModel
        nameModel: root.app.nameModel
        vaultModel: root.app.vaultModel
        onboardingModel: root.app.onboardingModel
        layoutModel: root.app.layoutModel
    }
}
