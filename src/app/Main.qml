import QtQuick
import QtQuick.Window
import Tarnwick.Ui
import Tarnwick.Frame

// The application's one window. Its size, title and flags come from the start-up
// configuration (WindowSetup.cpp); it is shown once they are applied. It shows the start-up
// gate chain, which ends in the main layout.
Window {
    id: root
    objectName: "main"
    visible: false
    color: Theme.background

    StartupView {
        anchors.fill: parent
        gate: app.gate
        signInModel: app.signInModel
        nameModel: app.nameModel
        vaultModel: app.vaultModel
        onboardingModel: app.onboardingModel
        layoutModel: app.layoutModel
    }
}
