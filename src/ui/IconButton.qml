import QtQuick
import Tarnwick.Ui

// A square button holding one icon, with a themed tooltip that appears after 300 ms on the
// `tooltipSide` ("below", "above" or "right"); none while `tooltipHidden` (the panel the button
// opened is showing).
ButtonBase {
    id: control
    property string iconName
    property string tooltip: ""
    property string tooltipSide: "below"
    property int tooltipGap: 6
    property bool tooltipHidden: false
    property int size: 32
    property int iconSize: 16
    property bool highlighted: false
    property color iconColor: highlighted ? Theme.primary : Theme.mutedForeground

    implicitWidth: size
    implicitHeight: size
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.name: tooltip

    ThemedToolTip {
        visible: control.hovered && control.tooltip.length > 0 && !control.tooltipHidden
        text: control.tooltip
        side: control.tooltipSide
        gap: control.tooltipGap
    }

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
