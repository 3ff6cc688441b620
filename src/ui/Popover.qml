import QtQuick
import QtQuick.Templates as T
import Tarnwick.Ui

// A floating panel on the card surface that closes on any press outside it or on Escape. It
// takes the keyboard's focus while open, so its rows answer the arrow keys and Enter.
T.Popup {
    id: popup
    padding: 8
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    property color surface: Theme.popover
    property color outline: Theme.border
    // The template leaves the popup's own size to the style: take the content's, as the
    // standard styles do.
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    // Keyboard moves among the popup's rows (buttons, in order): `step` rows on from the one that
    // has the focus, wrapping around; the first row when none has it.
    function stepFocus(rows: list<Item>, step: int) {
        if (rows.length === 0)
            return
        let at = rows.findIndex(row => row.activeFocus)
        at = at < 0 ? 0 : (at + step + rows.length) % rows.length
        rows[at].forceActiveFocus(Qt.TabFocusReason)
    }

    background: Rectangle {
        radius: Theme.radius
        color: popup.surface
        border.color: popup.outline
        border.width: 1
        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.topMargin: 3
            anchors.leftMargin: -1
            anchors.rightMargin: -1
            anchors.bottomMargin: -4
            radius: Theme.radius + 2
            color: Theme.dark ? "#40000000" : "#1A0F172A"
        }
    }
}
