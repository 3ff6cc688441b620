pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Settings

// The vault-sync panel: enable (not set up), unlock (no key held) or active. Every text and
// rule comes from the model; the passphrase fields live here until submitted.
ColumnLayout {
    id: panel
    required property SyncPanelModel model
    property bool showPassphrase: false

    spacing: 10
    Layout.fillWidth: true

    Connections {
        target: panel.model
        function onPassphraseAccepted() {
            passphraseField.clear()
            confirmField.clear()
            unlockField.clear()
        }
    }

    // Enable
    ColumnLayout {
        objectName: "enablePanel"
        visible: panel.model.mode === "enable"
        spacing: 10
        Layout.fillWidth: true
        Label {
            text: "Enable Vault Sync"
            font.pixelSize: 16
            font.weight: Font.DemiBold
        }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            muted: true
            text: "Sync this workspace's vault across all your devices — encrypted end-to-end. We never see your content."
        }
        Repeater {
            model: ["End-to-end encrypted — zero knowledge", "5 GB of encrypted vault storage per workspace",
                "All workspace members share the same encrypted vault"]
            delegate: Label {
                required property string modelData
                text: "✓  " + modelData
            }
        }
        Label {
            text: "Choose a sync passphrase"
            font.weight: Font.Medium
        }
        RowLayout {
            Layout.fillWidth: true
            InputField {
                id: passphraseField
                objectName: "passphraseField"
                Layout.fillWidth: true
                placeholderText: "At least 8 characters…"
                echoMode: panel.showPassphrase ? TextInput.Normal : TextInput.Password
                onTextEdited: panel.model.clearError()
            }
            ActionButton {
                objectName: "showPassphrase"
                variant: "ghost"
                text: panel.showPassphrase ? "Hide" : "Show"
                onClicked: panel.showPassphrase = !panel.showPassphrase
            }
        }
        InputField {
            id: confirmField
            objectName: "confirmField"
            Layout.fillWidth: true
            placeholderText: "Confirm passphrase…"
            echoMode: panel.showPassphrase ? TextInput.Normal : TextInput.Password
            onTextEdited: panel.model.clearError()
            onAccepted: panel.model.enable(passphraseField.text, confirmField.text)
        }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            muted: true
            font.pixelSize: 12
            text: panel.model.enableHint
        }
        ErrorBox {
            objectName: "syncError"
            Layout.fillWidth: true
            text: panel.model.mode === "enable" ? panel.model.error : ""
        }
        ActionButton {
            objectName: "enableButton"
            text: panel.model.enableButtonText
            busy: panel.model.working
            enabled: panel.model.canEnable(passphraseField.text, confirmField.text)
            onClicked: panel.model.enable(passphraseField.text, confirmField.text)
        }
    }

    // Unlock
    ColumnLayout {
        objectName: "unlockPanel"
        visible: panel.model.mode === "unlock"
        spacing: 10
        Layout.fillWidth: true
        Label {
            text: "Vault Sync"
            font.pixelSize: 16
            font.weight: Font.DemiBold
        }
        Label {
            text: "Enter this workspace's sync passphrase to unlock."
            muted: true
        }
        RowLayout {
            Layout.fillWidth: true
            InputField {
                id: unlockField
                objectName: "unlockField"
                Layout.fillWidth: true
                placeholderText: "Workspace sync passphrase…"
                echoMode: panel.showPassphrase ? TextInput.Normal : TextInput.Password
                onTextEdited: panel.model.clearError()
                onAccepted: panel.model.unlock(unlockField.text)
            }
            ActionButton {
                variant: "ghost"
                text: panel.showPassphrase ? "Hide" : "Show"
                onClicked: panel.showPassphrase = !panel.showPassphrase
            }
        }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            muted: true
            font.pixelSize: 12
            textFormat: Text.StyledText
            text: "This is the shared passphrase chosen when sync was first set up for <b>"
                  + panel.model.workspaceName.replace(/&/g, "&amp;").replace(/</g, "&lt;")
                  + "</b>. All members use the same passphrase."
        }
        ErrorBox {
            Layout.fillWidth: true
            text: panel.model.mode === "unlock" ? panel.model.error : ""
        }
        ActionButton {
            objectName: "unlockButton"
            text: panel.model.unlockButtonText
            busy: panel.model.working
            enabled: panel.model.canUnlock(unlockField.text)
            onClicked: panel.model.unlock(unlockField.text)
        }
    }

    // Active
    ColumnLayout {
        objectName: "activePanel"
        visible: panel.model.mode === "active"
        spacing: 10
        Layout.fillWidth: true
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Label {
                text: "Vault Sync"
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }
            Chip {
                text: "Active"
                monospace: false
                textColor: Theme.primary
            }
            Item { Layout.fillWidth: true }
            ActionButton {
                objectName: "lockButton"
                variant: "ghost"
                iconName: "lock"
                text: "Lock"
                onClicked: panel.model.lock()
            }
        }
        Label {
            text: panel.model.workspaceName
            font.weight: Font.Medium
        }
        RowLayout {
            Layout.fillWidth: true
            Label {
                text: "Storage"
                muted: true
            }
            Item { Layout.fillWidth: true }
            Label {
                objectName: "storageText"
                text: panel.model.storageText
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 6
            radius: 3
            color: Theme.border
            Rectangle {
                width: parent.width * panel.model.storageFraction
                height: parent.height
                radius: 3
                color: Theme.primary
            }
        }
        Label {
            visible: panel.model.lastSyncedText.length > 0
            muted: true
            text: "Last synced " + panel.model.lastSyncedText
        }
        RowLayout {
            objectName: "statusLine"
            visible: panel.model.statusKind.length > 0
            spacing: 6
            Spinner {
                visible: panel.model.statusKind === "busy"
                size: 14
            }
            Icon {
                visible: panel.model.statusKind === "done" || panel.model.statusKind === "error"
                name: panel.model.statusKind === "error" ? "alert" : "check"
                color: panel.model.statusKind === "error" ? Theme.destructive : Theme.primary
                size: 14
            }
            Label {
                objectName: "statusText"
                text: panel.model.statusText
                color: panel.model.statusKind === "error" ? Theme.destructive : Theme.foreground
            }
        }
        ActionButton {
            objectName: "syncNowButton"
            text: panel.model.syncButtonText
            iconName: "sync"
            busy: panel.model.syncing
            enabled: panel.model.canSyncNow
            onClicked: panel.model.syncNow()
        }
    }
}
