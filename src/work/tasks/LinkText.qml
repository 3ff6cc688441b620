import QtQuick
import Tarnwick.Ui

// Text that opens something when clicked or activated from the keyboard: the parts of a task's
// path, a subtask, a dependency. `plain` draws it in the text colour rather than the primary.
ButtonBase {
    id: link
    property bool plain: false
    signal activated()

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight + 4
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    font.family: Theme.fontSans
    font.pixelSize: link.plain ? 13 : 12
    onClicked: activated()

    contentItem: Text {
        id: label
        text: link.text
        font: link.font
        color: link.plain ? Theme.foreground : Theme.primary
        verticalAlignment: Text.AlignVCenter
    }
    background: Item {}
}
