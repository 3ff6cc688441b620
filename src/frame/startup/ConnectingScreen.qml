import QtQuick
import Tarnwick.Ui
import Tarnwick.Startup

// The window while the identity client loads: empty at first, then the spinner, then, when the
// server stays silent, what is going on and a way to try again at once.
Item {
    id: screen
    objectName: "connectingScreen"
    required property ConnectingViewModel model

    Column {
        anchors.centerIn: parent
        spacing: 16
        visible: screen.model.phase !== ConnectingViewModel.Blank

        Spinner {
            objectName: "connectingSpinner"
            anchors.horizontalCenter: parent.horizontalCenter
            size: 24
            lineWidth: 2
        }
        Label {
            objectName: "connectingMessage"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: screen.model.phase === ConnectingViewModel.Retrying
            text: "Can't reach the server — retrying"
            muted: true
        }
        ActionButton {
            objectName: "retryNowButton"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: screen.model.phase === ConnectingViewModel.Retrying
            variant: "outline"
            text: "Retry now"
            focus: true
            onClicked: screen.model.retryNow()
        }
    }
}
