import QtQuick
import QtQuick.Window
import Tarnwick.Ui

// The application's one window. Its size, title and flags come from the start-up
// configuration (WindowSetup.cpp); it is shown once they are applied.
Window {
    id: root
    objectName: "main"
    visible: false
    color: Theme.background

    ThemedBackground {
        anchors.fill: parent
    }
}
