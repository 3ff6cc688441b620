import QtQuick
import Tarnwick.Ui

// A check box drawn as a small square with a check mark while ticked.
Rectangle {
    property bool ticked: false
    implicitWidth: 14
    implicitHeight: 14
    radius: 3
    color: ticked ? Theme.primary : Theme.background
    border.color: ticked ? Theme.primary : Theme.input
    Icon {
        anchors.centerIn: parent
        visible: parent.ticked
        name: "check"
        size: 10
        color: Theme.primaryForeground
    }
}
