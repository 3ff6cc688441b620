import QtQuick
import Tarnwick.Ui

// One shortcut: its label at the left and its keys as key caps at the right, with the title of
// its group above the first of a group.
Item {
    id: row
    required property string group
    required property string label
    required property var keys
    required property bool firstInGroup

    implicitHeight: (firstInGroup ? title.height : 0) + 32

    Text {
        id: title
        visible: row.firstInGroup
        x: 16
        height: visible ? 28 : 0
        verticalAlignment: Text.AlignBottom
        bottomPadding: 4
        text: row.group.toUpperCase()
        font.family: Theme.fontSans
        font.pixelSize: 10
        font.weight: Font.DemiBold
        font.letterSpacing: 0.6
        color: Theme.mutedForeground
    }
    Item {
        y: row.firstInGroup ? title.height : 0
        width: row.width
        height: 32
        Text {
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            text: row.label
            font.family: Theme.fontSans
            font.pixelSize: 13
            color: Theme.foreground
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Repeater {
                model: row.keys
                Chip {
                    required property string modelData
                    text: modelData
                    height: 20
                    textColor: Theme.foreground
                }
            }
        }
    }
}
