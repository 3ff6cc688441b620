import QtQuick
import QtQuick.Templates as T
import Tarnwick.Ui

// The keyboard focus ring: a 2-pixel line in the theme's ring colour just outside `control`,
// shown while the control has the focus from the keyboard (Tab, arrow keys), not after a click.
Rectangle {
    required property T.Control control
    property real controlRadius: Theme.radius

    objectName: "focusRing"
    x: -3
    y: -3
    width: control.width + 6
    height: control.height + 6
    radius: controlRadius + 3
    color: "transparent"
    border.width: 2
    border.color: Theme.ring
    visible: control.visualFocus
}
