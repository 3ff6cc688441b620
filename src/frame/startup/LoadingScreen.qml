import QtQuick
import Tarnwick.Ui

// What the window shows while the vault loads into the stores: a spinner and nothing else.
Item {
    objectName: "loadingScreen"
    Spinner {
        objectName: "loadingSpinner"
        anchors.centerIn: parent
        size: 24
        lineWidth: 2
    }
}
