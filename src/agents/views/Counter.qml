import QtQuick
import Tarnwick.Ui

// One of the teammate page's task counters: a number over its label.
Rectangle {
    id: counter
    property string label
    property int value
    implicitWidth: 130
    implicitHeight: 64
    radius: Theme.radius
    color: Theme.card
    border.color: Theme.border
    Column {
        anchors.centerIn: parent
        spacing: 2
        Text {
            objectName: "counterValue"
            anchors.horizontalCenter: parent.horizontalCenter
            text: counter.value
            font.family: Theme.fontSans
            font.pixelSize: 20
            font.weight: Font.DemiBold
            color: Theme.foreground
        }
        Label { anchors.horizontalCenter: parent.horizontalCenter; text: counter.label; muted: true; font.pixelSize: 12 }
    }
}
