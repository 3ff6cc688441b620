import QtQuick
import QtQuick.Templates as T
import Tarnwick.Ui

// A single-line text field in the theme's colours, with a focus ring in the primary colour.
T.TextField {
    id: control
    property bool monospace: false

    implicitWidth: 240
    implicitHeight: 36
    leftPadding: 12
    rightPadding: 12
    font.family: monospace ? Theme.fontMono : Theme.fontSans
    font.pixelSize: 14
    color: Theme.foreground
    placeholderTextColor: Theme.mutedForeground
    selectionColor: Theme.primary
    selectedTextColor: Theme.primaryForeground
    verticalAlignment: TextInput.AlignVCenter

    Text {
        x: control.leftPadding
        width: control.width - control.leftPadding - control.rightPadding
        height: control.height
        verticalAlignment: Text.AlignVCenter
        text: control.placeholderText
        font: control.font
        color: control.placeholderTextColor
        visible: control.length === 0 && !control.preeditText
        elide: Text.ElideRight
    }

    background: Rectangle {
        radius: Theme.radius
        color: Theme.background
        border.width: control.activeFocus ? 2 : 1
        border.color: control.activeFocus ? Theme.ring : Theme.input
    }
}
