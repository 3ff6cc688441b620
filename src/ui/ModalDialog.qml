import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tarnwick.Ui

// A centred modal dialog with a title, free content and a row of buttons at the bottom.
// Put the body in `content`, the buttons in `buttons` and small controls that belong beside the
// title (a microphone button) in `titleActions`.
T.Popup {
    id: dialog
    property string title
    default property alias content: body.data
    property alias buttons: buttonRow.data
    property alias titleActions: titleActionRow.data

    modal: true
    dim: true
    // Centred when it opens and left there: what appears inside later (an error under a field)
    // grows it downwards instead of moving the field under the pointer.
    parent: T.Overlay.overlay
    x: Math.round((parent.width - width) / 2)
    onAboutToShow: y = Math.round((parent.height - implicitHeight) / 2)
    width: 420
    // The template leaves the popup's own size to the style: take the content's.
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 20
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside

    T.Overlay.modal: Rectangle {
        color: Theme.dark ? "#99000000" : "#660F172A"
    }

    background: Rectangle {
        radius: Theme.radius + 4
        color: Theme.card
        border.color: Theme.border
    }

    contentItem: ColumnLayout {
        spacing: 16
        RowLayout {
            visible: dialog.title.length > 0 || titleActionRow.children.length > 0
            spacing: 8
            Layout.fillWidth: true
            Text {
                text: dialog.title
                font.family: Theme.fontSans
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: Theme.foreground
                Layout.fillWidth: true
            }
            RowLayout {
                id: titleActionRow
                spacing: 6
            }
        }
        ColumnLayout {
            id: body
            spacing: 10
            Layout.fillWidth: true
        }
        RowLayout {
            id: buttonRow
            spacing: 8
            Layout.alignment: Qt.AlignRight
        }
    }
}
