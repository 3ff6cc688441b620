import QtQuick
import Tarnwick.Ui

// Initials in a tinted circle (no pictures are loaded).
Rectangle {
    id: avatar
    property string initials
    property int size: 32
    implicitWidth: size
    implicitHeight: size
    radius: size / 2
    color: Theme.accent
    border.color: Theme.border
    Text {
        anchors.centerIn: parent
        text: avatar.initials
        font.family: Theme.fontSans
        font.pixelSize: Math.round(avatar.size * 0.38)
        font.weight: Font.DemiBold
        color: Theme.foreground
    }
}
