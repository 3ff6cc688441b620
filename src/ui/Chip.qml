import QtQuick
import Tarnwick.Ui

// A small rounded label, used for shortcuts ("⌘K"), counts and tags.
Rectangle {
    id: chip
    property alias text: label.text
    property color textColor: Theme.mutedForeground
    property bool monospace: true

    implicitWidth: label.implicitWidth + 10
    implicitHeight: 18
    radius: 4
    color: Theme.muted
    border.color: Theme.border
    border.width: 1

    Text {
        id: label
        anchors.centerIn: parent
        font.family: chip.monospace ? Theme.fontMono : Theme.fontSans
        font.pixelSize: 10
        color: chip.textColor
    }
}
