import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tarnwick.Ui

// A square button holding one icon, with a tooltip that appears after 300 ms.
T.AbstractButton {
    id: control
    property string iconName
    property string tooltip: ""
    property int size: 32
    property int iconSize: 16
    property bool highlighted: false
    property color iconColor: highlighted ? Theme.primary : Theme.mutedForeground

    implicitWidth: size
    implicitHeight: size
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.name: tooltip

    ToolTip.visible: hovered && tooltip.length > 0
    ToolTip.delay: 300
    ToolTip.text: tooltip

    contentItem: Item {
        Icon {
            anchors.centerIn: parent
            name: control.iconName
            size: control.iconSize
            color: control.hovered ? Theme.foreground : control.iconColor
        }
    }
    background: Rectangle {
        radius: Theme.radius
        color: control.highlighted || control.hovered ? Theme.accent : "transparent"
    }
}
