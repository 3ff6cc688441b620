pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Settings

// The settings page: appearance, vault sync, AI-provider keys and the account, top to bottom.
Item {
    id: page
    required property Stores stores
    required property var params
    // Set by the layout after the page is made; the panels appear once it is there.
    property SettingsServices services: null

    implicitHeight: column.implicitHeight + 64

    // The panels are made once the services are there, with their models as required properties.
    function showPanels() {
        if (!page.services || syncPanel.item)
            return
        syncPanel.setSource("SyncPanel.qml", { "model": page.services.sync })
        keysPanel.setSource("KeysPanel.qml", { "model": page.services.keys })
    }
    onServicesChanged: showPanels()
    Component.onCompleted: showPanels()

    ColumnLayout {
        id: column
        x: 32
        y: 32
        width: Math.min(page.width - 64, 760)
        spacing: 28

        SettingsSection {
            heading: "Appearance"
            subtitle: "Choose how Tarnwick looks to you."
            RowLayout {
                spacing: 8
                Repeater {
                    model: [{ "value": "light", "label": "Light" }, { "value": "dark", "label": "Dark" },
                        { "value": "system", "label": "System" }]
                    delegate: ActionButton {
                        required property var modelData
                        objectName: "theme-" + modelData.value
                        variant: Theme.preference === modelData.value ? "primary" : "outline"
                        text: modelData.label
                        onClicked: Theme.preference = modelData.value
                    }
                }
            }
        }

        SettingsSection {
            heading: "Vault Sync"
            subtitle: "Encrypted, cross-device sync for this workspace's vault."
            visible: page.services !== null
            Loader {
                id: syncPanel
                Layout.fillWidth: true
            }
        }

        SettingsSection {
            heading: "API Keys"
            subtitle: "Bring your own LLM API keys to run tasks"
            visible: page.services !== null
            Loader {
                id: keysPanel
                Layout.fillWidth: true
            }
        }

        SettingsSection {
            heading: "Account"
            subtitle: "Manage your session."
            ActionButton {
                objectName: "signOutButton"
                variant: "outline"
                iconName: "logout"
                text: "Sign out"
                enabled: page.services !== null
                onClicked: page.services.signOut()
            }
        }
    }
}
