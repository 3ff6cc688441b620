import QtQuick
import Tarnwick.Ui

// A person's initials in a small circle, the agent mark for an agent, or the empty-person mark.
Rectangle {
    id: mark
    property string initials
    property bool agent: false
    property bool empty: false
    property int size: 22

    implicitWidth: size
    implicitHeight: size
    radius: size / 2
    color: empty ? "transparent" : agent ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.15) : Theme.muted
    border.width: empty ? 1 : 0
    border.color: Theme.border

    Text {
        anchors.centerIn: parent
        // The agent mark is a small spark; the empty mark a faint question of who.
        text: mark.agent ? "✦" : mark.empty ? "·" : mark.initials
        font.family: Theme.fontSans
        font.pixelSize: Math.round(mark.size * 0.42)
        font.weight: Font.DemiBold
        color: mark.agent ? Theme.primary : Theme.mutedForeground
    }
}
