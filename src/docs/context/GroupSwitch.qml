import QtQuick
import QtQuick.Templates as T
import Tarnwick.Ui

// The small on/off switch of a context group.
T.Switch {
    id: control
    implicitWidth: 32
    implicitHeight: 18
    indicator: Rectangle {
        width: control.width
        height: control.height
        radius: height / 2
        color: control.checked ? Theme.primary : Theme.muted
        border.color: control.checked ? Theme.primary : Theme.border
        Rectangle {
            width: parent.height - 4
            height: width
            radius: width / 2
            y: 2
            x: control.checked ? parent.width - width - 2 : 2
            color: control.checked ? Theme.primaryForeground : Theme.background
            Behavior on x { NumberAnimation { duration: 120 } }
        }
    }
}
