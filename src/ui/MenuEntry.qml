import QtQuick
import QtQuick.Templates as T
import Tarnwick.Ui

// One row of a PopupMenu. `destructive` draws it in the destructive colour.
T.MenuItem {
    id: item
    property bool destructive: false
    property string iconName: ""

    implicitWidth: Math.max(160, row.implicitWidth + leftPadding + rightPadding)
    implicitHeight: 32
    leftPadding: 10
    rightPadding: 10
    hoverEnabled: true

    contentItem: Row {
        id: row
        spacing: 8
        Icon {
            visible: item.iconName.length > 0
            name: item.iconName
            color: label.color
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            id: label
            text: item.text
            font.family: Theme.fontSans
            font.pixelSize: 13
            color: item.destructive ? Theme.urgent : Theme.foreground
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    background: Rectangle {
        radius: 6
        color: item.highlighted || item.hovered ? Theme.accent : "transparent"
    }
}
