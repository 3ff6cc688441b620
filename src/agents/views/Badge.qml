import QtQuick
import Tarnwick.Ui

// A small rounded badge; the colours come from the model (status) or the theme ("Human").
Rectangle {
    id: badge
    property string text
    property color textColor: Theme.mutedForeground
    implicitWidth: label.implicitWidth + 14
    implicitHeight: 20
    radius: 10
    color: Theme.muted
    border.color: Theme.border
    Text {
        id: label
        anchors.centerIn: parent
        text: badge.text
        font.family: Theme.fontSans
        font.pixelSize: 11
        font.weight: Font.Medium
        color: badge.textColor
    }
}
