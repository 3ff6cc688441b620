pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tarnwick.Ui
import Tarnwick.Agents

// "Invite a teammate": a name and/or an e-mail address, a role and optional areas; afterwards the
// code to share. Closing it in any way clears it.
ModalDialog {
    id: dialog
    required property InviteDialogModel model
    signal copyRequested(string text)

    objectName: "inviteDialog"
    title: "Invite a teammate"
    width: 460
    closePolicy: model.sending ? 0 : (T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside)
    onOpened: nameField.forceActiveFocus()
    onClosed: model.clear()

    // The form.
    ColumnLayout {
        visible: !dialog.model.created
        Layout.fillWidth: true
        spacing: 6
        RowLayout {
            spacing: 4
            Label { text: "Name"; font.pixelSize: 13; font.weight: Font.Medium }
            Label {
                objectName: "nameRequired"
                visible: dialog.model.nameRequired
                text: "*"
                color: Theme.destructive
            }
        }
        InputField {
            id: nameField
            objectName: "inviteName"
            Layout.fillWidth: true
            placeholderText: "Jordan Ellis"
            text: dialog.model.name
            onTextEdited: dialog.model.name = text
            Keys.onReturnPressed: dialog.model.submit()
            Keys.onEnterPressed: dialog.model.submit()
        }
        RowLayout {
            spacing: 4
            Layout.topMargin: 6
            Label { text: "Email address"; font.pixelSize: 13; font.weight: Font.Medium }
            Label { text: "(optional)"; muted: true; font.pixelSize: 12 }
        }
        InputField {
            objectName: "inviteEmail"
            Layout.fillWidth: true
            placeholderText: "jordan@example.com"
            text: dialog.model.email
            onTextEdited: dialog.model.email = text
            Keys.onReturnPressed: dialog.model.submit()
            Keys.onEnterPressed: dialog.model.submit()
        }
        Label { objectName: "emailHint"; text: dialog.model.emailHint; muted: true; font.pixelSize: 12; wrapMode: Text.Wrap; Layout.fillWidth: true }
        Label { text: "Role"; font.pixelSize: 13; font.weight: Font.Medium; Layout.topMargin: 6 }
        Repeater {
            model: dialog.model.roleLabels
            delegate: Rectangle {
                id: roleRow
                required property string modelData
                required property int index
                readonly property bool chosen: dialog.model.roleIndex === index
                objectName: "inviteRole-" + index
                Layout.fillWidth: true
                implicitHeight: 32
                radius: Theme.radius
                color: chosen ? Theme.accent : (roleHover.hovered ? Theme.muted : "transparent")
                border.color: chosen ? Theme.primary : Theme.border
                HoverHandler { id: roleHover }
                TapHandler { onTapped: dialog.model.roleIndex = roleRow.index }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 10
                    text: roleRow.modelData
                    font.family: Theme.fontSans
                    font.pixelSize: 13
                    color: Theme.foreground
                }
            }
        }
        RowLayout {
            visible: dialog.model.areas.count > 0
            spacing: 4
            Layout.topMargin: 6
            Label { text: "Areas"; font.pixelSize: 13; font.weight: Font.Medium }
            Label { text: "(optional)"; muted: true; font.pixelSize: 12 }
        }
        Flow {
            visible: dialog.model.areas.count > 0
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: dialog.model.areas
                delegate: AreaToggle {
                    onToggled: row => dialog.model.areas.toggle(row)
                }
            }
        }
        Label {
            objectName: "inviteError"
            visible: text.length > 0
            text: dialog.model.error
            color: Theme.destructive
            font.pixelSize: 12
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }

    // The result.
    ColumnLayout {
        visible: dialog.model.created
        Layout.fillWidth: true
        spacing: 8
        Label { objectName: "inviteResult"; text: dialog.model.resultText; wrapMode: Text.Wrap; Layout.fillWidth: true }
        Label { text: "Invite code"; font.pixelSize: 13; font.weight: Font.Medium }
        RowLayout {
            spacing: 6
            Text {
                objectName: "inviteCode"
                text: dialog.model.createdCode
                font.family: Theme.fontMono
                font.pixelSize: 15
                color: Theme.foreground
            }
            IconButton {
                iconName: "doc"
                tooltip: "Copy invite code"
                onClicked: dialog.copyRequested(dialog.model.createdCode)
            }
        }
        Label {
            text: "They can use this code in Tarnwick → workspace switcher → Join workspace."
            muted: true
            font.pixelSize: 12
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        ColumnLayout {
            visible: dialog.model.createdAreaNames.length > 0
            spacing: 4
            Label { text: "Areas to assign on join"; font.pixelSize: 13; font.weight: Font.Medium }
            Flow {
                Layout.fillWidth: true
                spacing: 4
                Repeater {
                    model: dialog.model.createdAreaNames
                    delegate: Chip {
                        required property string modelData
                        text: modelData
                        monospace: false
                    }
                }
            }
            Label { text: "Assign these from their profile once they've joined."; muted: true; font.pixelSize: 12 }
        }
    }

    buttons: [
        ActionButton {
            objectName: "inviteCancel"
            visible: !dialog.model.created
            text: "Cancel"
            variant: "ghost"
            enabled: !dialog.model.sending
            onClicked: dialog.close()
        },
        ActionButton {
            objectName: "inviteSubmit"
            visible: !dialog.model.created
            text: dialog.model.submitText
            busy: dialog.model.sending
            enabled: dialog.model.canSubmit
            onClicked: dialog.model.submit()
        },
        ActionButton {
            objectName: "inviteDone"
            visible: dialog.model.created
            text: "Done"
            onClicked: dialog.close()
        }
    ]
}
