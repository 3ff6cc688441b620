import QtQuick
import Tarnwick.Ui

// The user's initials in a 28-pixel circle.
Rectangle {
    property string initials
    objectName: "userInitials"
    width: 28
    height: 28
    radius: 14
    color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.18)
    Text {
        anchors.centerIn: parent
        text: parent.initials
        font.family: Theme.fontSans
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: Theme.primary
    }
}
