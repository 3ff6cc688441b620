import QtQuick
import QtQuick.Templates as T
import Tarnwick.Ui

// What every button-like control shares: Enter and Return press it as Space does, and a focus
// ring shows while it has the keyboard's focus. It draws nothing else: give it a background and
// a content item.
T.AbstractButton {
    id: control
    property alias focusRingRadius: ring.controlRadius

    function pressFromKeyboard(event: KeyEvent) {
        if (event.isAutoRepeat || !control.enabled)
            return
        event.accepted = true
        control.clicked()
    }
    Keys.onReturnPressed: event => control.pressFromKeyboard(event)
    Keys.onEnterPressed: event => control.pressFromKeyboard(event)

    FocusRing {
        id: ring
        control: control
    }
}
