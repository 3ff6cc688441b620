import QtQuick
import Tarnwick.Ui

// One entry of the sidebar's navigation list: a row with icon and label, or a 32-pixel icon
// button with a tooltip when the sidebar is collapsed.
ButtonBase {
    id: entry
    required property var colors
    property string label
    property string iconName
    property string shortcut
    property string tooltip
    property bool highlighted: false
    property bool collapsed: false

    objectName: "navEntry_" + label
    implicitHeight: 32
    implicitWidth: collapsed ? 32 : 200
    hoverEnabled: true
    Accessible.name: label

    // Right of the 48-pixel rail, so it hides neither the entry nor its neighbours.
    ThemedToolTip {
        visible: entry.collapsed && entry.hovered
        text: entry.tooltip
        side: "right"
        gap: 14
    }

    background: Rectangle {
        radius: 6
        color: entry.highlighted ? entry.colors.active : entry.hovered ? entry.colors.hover : "transparent"
        Rectangle {
            visible: entry.highlighted
            width: 2
            height: parent.height - 12
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            radius: 1
            color: Theme.primary
        }
    }
    contentItem: Item {
        Icon {
            id: icon
            x: entry.collapsed ? (parent.width - width) / 2 : 10
            anchors.verticalCenter: parent.verticalCenter
            name: entry.iconName
            size: 16
            color: entry.highlighted ? Theme.primary : entry.colors.dim
        }
        Text {
            visible: !entry.collapsed
            anchors.left: icon.right
            anchors.leftMargin: 10
            anchors.right: chip.left
            anchors.verticalCenter: parent.verticalCenter
            text: entry.label
            elide: Text.ElideRight
            font.family: Theme.fontSans
            font.pixelSize: 13
            font.weight: entry.highlighted ? Font.Medium : Font.Normal
            color: entry.highlighted ? Theme.primary : entry.colors.text
        }
        Chip {
            id: chip
            visible: !entry.collapsed && entry.hovered && entry.shortcut.length > 0
            objectName: "shortcutChip"
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            text: entry.shortcut
        }
    }
}
