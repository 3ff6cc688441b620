import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tarnwick.Ui
import Tarnwick.Layout

// "New workspace" and "Join a workspace": one field, Cancel and the action, errors in place.
ModalDialog {
    id: dialog
    required property WorkspaceDialogModel form
    readonly property bool creating: form.mode === "create"

    objectName: creating ? "newWorkspaceDialog" : "joinWorkspaceDialog"
    title: creating ? "New workspace" : "Join a workspace"
    closePolicy: form.busy ? 0 : (T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside)
    onOpened: field.forceActiveFocus()
    onClosed: form.reset()
    Connections {
        target: dialog.form
        function onFinished() { dialog.close() }
    }

    ColumnLayout {
        width: parent.width
        spacing: 6
        Label {
            text: dialog.creating ? "Name" : "Invite code"
            font.pixelSize: 13
            font.weight: Font.Medium
        }
        InputField {
            id: field
            objectName: "workspaceDialogField"
            Layout.fillWidth: true
            monospace: !dialog.creating
            placeholderText: dialog.creating ? "Acme Corp" : "Paste your invite code"
            text: dialog.form.text
            onTextEdited: dialog.form.text = text
            onAccepted: dialog.form.submit()
        }
        ErrorBox {
            objectName: "workspaceDialogError"
            Layout.fillWidth: true
            visible: dialog.form.error.length > 0
            text: dialog.form.error
        }
    }
    buttons: [
        ActionButton {
            variant: "ghost"
            text: "Cancel"
            enabled: !dialog.form.busy
            onClicked: dialog.close()
        },
        ActionButton {
            objectName: "workspaceDialogSubmit"
            text: dialog.creating ? "Create" : "Join"
            enabled: dialog.form.canSubmit
            busy: dialog.form.busy
            onClicked: dialog.form.submit()
        }
    ]
}
