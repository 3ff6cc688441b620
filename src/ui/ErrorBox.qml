import QtQuick
import Tarnwick.Ui

// An error shown in place, in a red box. Hidden while the text is empty.
Rectangle {
    id: box
    property alias text: label.text

    visible: text.length > 0
    implicitHeight: label.implicitHeight + 16
    radius: Theme.radius
    color: Qt.rgba(Theme.urgent.r, Theme.urgent.g, Theme.urgent.b, 0.10)
    border.color: Qt.rgba(Theme.urgent.r, Theme.urgent.g, Theme.urgent.b, 0.35)
    border.width: 1

    Text {
        id: label
        objectName: "errorText"
        anchors.fill: parent
        anchors.margins: 8
        wrapMode: Text.Wrap
        font.family: Theme.fontSans
        font.pixelSize: 13
        color: Theme.dark ? "#F87171" : Theme.urgent
    }
}
