import QtQuick
import Tarnwick.Ui
import Tarnwick.Startup

// "Set up your vault": the pick step (a path button that turns into a field when clicked) and the
// scaffolding step (a spinner while the folders are made).
Item {
    id: screen
    objectName: "vaultSetupScreen"
    required property VaultSetupViewModel model

    // Centred as if no error showed: an error grows the form downwards, the path stays put.
    Column {
        readonly property real errorSpace: vaultError.visible ? vaultError.height + pickStep.spacing : 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.round((parent.height - height + errorSpace) / 2)
        width: 460
        spacing: 24

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40
            height: 40
            radius: 10
            color: Theme.primary
            Icon {
                anchors.centerIn: parent
                name: "vault"
                size: 20
                color: Theme.primaryForeground
            }
        }

        StartupHeading {
            width: parent.width
            title: "Set up your vault"
            subtitle: "Tarnwick stores your notes, business context, and agent results as markdown files on your Mac."
        }

        Column {
            id: pickStep
            objectName: "vaultPickStep"
            width: parent.width
            spacing: 16
            visible: screen.model.step === "pick"

            Column {
                width: parent.width
                spacing: 6
                Label {
                    text: "Vault location"
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
                ButtonBase {
                    id: pathButton
                    objectName: "vaultPathButton"
                    width: parent.width
                    height: 36
                    visible: !screen.model.editing
                    hoverEnabled: true
                    onClicked: {
                        screen.model.editing = true
                        pathField.forceActiveFocus()
                        pathField.selectAll()
                    }
                    contentItem: Text {
                        leftPadding: 12
                        rightPadding: 12
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideMiddle
                        text: screen.model.pathLabel
                        font.family: Theme.fontMono
                        font.pixelSize: 13
                        color: Theme.foreground
                    }
                    background: Rectangle {
                        radius: Theme.radius
                        color: pathButton.hovered ? Theme.accent : Theme.muted
                        border.width: 1
                        border.color: Theme.border
                    }
                }
                InputField {
                    id: pathField
                    objectName: "vaultPathField"
                    width: parent.width
                    visible: screen.model.editing
                    monospace: true
                    font.pixelSize: 13
                    text: screen.model.path
                    onTextEdited: screen.model.path = text
                    onAccepted: screen.model.editing = false
                    onActiveFocusChanged: if (!activeFocus) screen.model.editing = false
                }
                Label {
                    width: parent.width
                    wrapMode: Text.Wrap
                    muted: true
                    font.pixelSize: 12
                    text: "Click to change the path. The folder will be created if it doesn't exist."
                }
            }

            ErrorBox {
                id: vaultError
                objectName: "vaultError"
                width: parent.width
                text: screen.model.error
            }

            // Holds the focus from the start: Enter takes the proposed path.
            ActionButton {
                objectName: "createVaultButton"
                width: parent.width
                text: "Create vault here"
                focus: true
                enabled: screen.model.canCreate
                onClicked: screen.model.create()
            }
        }

        Column {
            objectName: "vaultScaffoldingStep"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12
            visible: screen.model.step === "scaffolding"
            Spinner {
                anchors.horizontalCenter: parent.horizontalCenter
            }
            Label {
                muted: true
                text: "Setting up your vault…"
            }
        }
    }
}
