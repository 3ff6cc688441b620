pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Settings

// The provider-key panel ("BYOK Keys"): the stored keys by fingerprint, each with its tests and
// actions, and the form that adds one. Rules and texts come from the model.
ColumnLayout {
    id: panel
    required property KeysPanelModel model
    property bool showKey: false

    spacing: 10
    Layout.fillWidth: true
    Component.onCompleted: panel.model.reload()

    Connections {
        target: panel.model
        function onSaved() {
            keyField.clear()
            labelField.clear()
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Label {
            text: "BYOK Keys"
            font.pixelSize: 16
            font.weight: Font.DemiBold
        }
        Item { Layout.fillWidth: true }
        ActionButton {
            objectName: "addKeyButton"
            visible: !panel.model.formOpen
            variant: "outline"
            iconName: "plus"
            text: "Add key"
            onClicked: panel.model.openForm()
        }
    }
    Label {
        visible: panel.model.loading
        muted: true
        text: "Loading…"
    }
    Label {
        objectName: "noKeys"
        visible: !panel.model.loading && panel.model.empty
        muted: true
        text: "No API keys added yet."
    }
    Repeater {
        model: panel.model
        delegate: RowLayout {
            id: row
            required property string keyId
            required property string providerLabel
            required property string providerColor
            required property string fingerprint
            required property string labelText
            required property bool hasLabel
            required property bool isDefault
            required property string status
            required property string statusTone
            required property string testText
            required property bool testing
            required property string testTone
            Layout.fillWidth: true
            spacing: 8
            Chip {
                text: row.providerLabel
                monospace: false
                textColor: row.providerColor === "amber" ? Theme.review : Theme.primary
            }
            Label {
                text: row.fingerprint
                font.family: Theme.fontMono
            }
            Label {
                text: row.labelText
                muted: !row.hasLabel
                font.italic: !row.hasLabel
            }
            Chip {
                visible: row.isDefault
                text: "Default"
                monospace: false
            }
            Chip {
                text: row.status
                monospace: false
                textColor: row.statusTone === "good" ? Theme.primary : row.statusTone === "bad" ? Theme.destructive
                                                                                          : Theme.mutedForeground
            }
            Item { Layout.fillWidth: true }
            ActionButton {
                visible: !row.isDefault
                variant: "ghost"
                text: "Set default"
                onClicked: panel.model.makeDefault(row.keyId)
            }
            ActionButton {
                objectName: "testKey"
                variant: "outline"
                busy: row.testing
                enabled: !row.testing
                text: row.testText
                palette.buttonText: row.testTone === "good" ? Theme.primary : row.testTone === "bad" ? Theme.destructive
                                                                                               : Theme.foreground
                onClicked: panel.model.test(row.keyId)
            }
            IconButton {
                iconName: "x"
                tooltip: "Remove key"
                Accessible.name: "Remove key"
                onClicked: panel.model.remove(row.keyId)
            }
        }
    }
    Label {
        objectName: "keySaved"
        visible: !panel.model.formOpen && panel.model.success.length > 0
        color: Theme.primary
        text: panel.model.success
    }

    // The add form
    ColumnLayout {
        objectName: "keyForm"
        visible: panel.model.formOpen
        Layout.fillWidth: true
        spacing: 8
        Label {
            text: "Provider"
            font.weight: Font.Medium
        }
        RowLayout {
            Repeater {
                model: [{ "value": "anthropic", "label": "Anthropic" }, { "value": "openai", "label": "OpenAI" }]
                delegate: ActionButton {
                    required property var modelData
                    variant: panel.model.provider === modelData.value ? "primary" : "outline"
                    text: modelData.label
                    onClicked: panel.model.provider = modelData.value
                }
            }
        }
        Label {
            text: "API Key"
            font.weight: Font.Medium
        }
        RowLayout {
            Layout.fillWidth: true
            InputField {
                id: keyField
                objectName: "keyField"
                Layout.fillWidth: true
                monospace: true
                placeholderText: "sk-ant-…"
                echoMode: panel.showKey ? TextInput.Normal : TextInput.Password
            }
            ActionButton {
                variant: "ghost"
                text: panel.showKey ? "Hide" : "Show"
                onClicked: panel.showKey = !panel.showKey
            }
        }
        Label {
            text: "Label <font color=\"" + Theme.mutedForeground + "\">(optional)</font>"
            textFormat: Text.StyledText
            font.weight: Font.Medium
        }
        InputField {
            id: labelField
            objectName: "labelField"
            Layout.fillWidth: true
            placeholderText: "e.g. Personal Anthropic key"
        }
        Label {
            objectName: "keyError"
            visible: text.length > 0
            color: Theme.destructive
            text: panel.model.error
        }
        RowLayout {
            ActionButton {
                objectName: "saveKey"
                text: panel.model.saveButtonText
                busy: panel.model.saving
                enabled: !panel.model.saving
                onClicked: panel.model.save(keyField.text, labelField.text)
            }
            ActionButton {
                objectName: "cancelKey"
                variant: "ghost"
                text: "Cancel"
                onClicked: {
                    keyField.clear()
                    labelField.clear()
                    panel.model.cancelForm()
                }
            }
        }
    }
}
