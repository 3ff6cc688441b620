import QtQuick
import Tarnwick.Ui

// One of the two large buttons of the workspace onboarding's choose view: icon, title, description.
ButtonBase {
    id: choice
    property string iconName
    property string title
    property string description

    implicitHeight: 76
    hoverEnabled: true
    focusRingRadius: Theme.radius + 2
    padding: 16

    contentItem: Row {
        spacing: 14
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            radius: Theme.radius
            color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.12)
            Icon {
                anchors.centerIn: parent
                name: choice.iconName
                size: 20
                color: Theme.primary
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            Label {
                text: choice.title
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
            Label {
                text: choice.description
                muted: true
                font.pixelSize: 13
            }
        }
    }

    background: Rectangle {
        radius: Theme.radius + 2
        color: choice.hovered ? Theme.accent : Theme.card
        border.width: 1
        border.color: choice.hovered ? Theme.primary : Theme.border
    }
}
