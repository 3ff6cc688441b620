import QtQuick
import Tarnwick.Ui

// One result of the command palette, with the header of its group above the first of a kind.
Item {
    id: row
    required property int index
    required property string kind
    required property string markedLabel
    required property string markedSublabel
    required property string sublabel
    required property string groupLabel
    required property string icon
    required property bool firstInGroup
    required property color iconColor
    required property color tileColor
    property bool active: false
    signal hovered()
    signal chosen()

    // The group header's height, read by the header, the body and the row alike.
    readonly property int headerHeight: firstInGroup ? 28 : 0
    implicitHeight: headerHeight + 48

    Text {
        id: header
        visible: row.firstInGroup
        x: 16
        height: row.headerHeight
        verticalAlignment: Text.AlignBottom
        bottomPadding: 4
        text: row.groupLabel.toUpperCase()
        font.family: Theme.fontSans
        font.pixelSize: 10
        font.weight: Font.DemiBold
        font.letterSpacing: 0.6
        color: Theme.mutedForeground
    }

    Rectangle {
        id: body
        objectName: "paletteRow"
        y: row.headerHeight
        x: 6
        width: row.width - 12
        height: 48
        radius: Theme.radius
        color: row.active ? Theme.accent : "transparent"

        // The theme's colours where the kind takes them (tasks and agents primary, people muted).
        readonly property color themeTint: row.kind === "human" ? Theme.mutedForeground : Theme.primary
        Rectangle {
            id: tile
            x: 10
            width: 32
            height: 32
            radius: Theme.radius
            anchors.verticalCenter: parent.verticalCenter
            color: row.tileColor.valid ? row.tileColor : Qt.rgba(body.themeTint.r, body.themeTint.g, body.themeTint.b, 0.12)
            Icon {
                anchors.centerIn: parent
                name: row.icon
                size: 16
                color: row.iconColor.valid ? row.iconColor : body.themeTint
            }
        }
        Column {
            anchors.left: tile.right
            anchors.leftMargin: 12
            anchors.right: hint.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                width: parent.width
                textFormat: Text.StyledText
                text: row.markedLabel
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.fontSans
                font.pixelSize: 13
                color: Theme.foreground
            }
            Text {
                visible: row.sublabel.length > 0
                width: parent.width
                textFormat: Text.StyledText
                text: row.markedSublabel
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.fontSans
                font.pixelSize: 11
                color: Theme.mutedForeground
            }
        }
        Text {
            id: hint
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            visible: row.active
            text: "↵"
            font.pixelSize: 12
            color: Theme.mutedForeground
        }
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onEntered: row.hovered()
            onClicked: row.chosen()
        }
    }
}
