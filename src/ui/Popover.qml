import QtQuick
import QtQuick.Templates as T
import Tarnwick.Ui

// A floating panel on the card surface that closes on any press outside it.
T.Popup {
    id: popup
    padding: 8
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    property color surface: Theme.popover
    property color outline: Theme.border
    // The template leaves the popup's own size to the style: take the content's, as the
    // standard styles do.
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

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
