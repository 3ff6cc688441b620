import QtQuick
import Tarnwick.Ui
import Tarnwick.Startup

// "Set up your workspace": choose between creating and joining, then the create or join form.
Item {
    id: screen
    objectName: "onboardingScreen"
    required property WorkspaceOnboardingViewModel model

    // Centred as if no error showed: an error grows the form downwards, the fields stay put.
    Column {
        readonly property real errorSpace: onboardingError.visible ? onboardingError.height + formColumn.spacing : 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.round((parent.height - height + errorSpace) / 2)
        width: 440
        spacing: 24

        // choose
        Column {
            objectName: "onboardingChoose"
            width: parent.width
            spacing: 24
            visible: screen.model.view === "choose"
            // The first choice takes the focus whenever this view shows, so Enter creates.
            onVisibleChanged: if (visible) chooseCreate.forceActiveFocus()
            Component.onCompleted: if (visible) chooseCreate.forceActiveFocus()

            StartupHeading {
                width: parent.width
                title: "Set up your workspace"
                subtitle: "Workspaces keep your projects, flows, and team together in one place."
            }
            Column {
                width: parent.width
                spacing: 12
                OnboardingChoice {
                    id: chooseCreate
                    objectName: "chooseCreate"
                    width: parent.width
                    iconName: "plus"
                    title: "Create a workspace"
                    description: "Start fresh with a new workspace"
                    onClicked: screen.model.showCreate()
                }
                OnboardingChoice {
                    objectName: "chooseJoin"
                    width: parent.width
                    iconName: "people"
                    title: "Join a workspace"
                    description: "Enter an invite code from your team"
                    onClicked: screen.model.showJoin()
                }
            }
        }

        // create and join share the back button, heading, error box and submit button
        Column {
            id: formColumn
            objectName: "onboardingForm"
            width: parent.width
            spacing: 20
            visible: screen.model.view !== "choose"

            ActionButton {
                objectName: "onboardingBack"
                variant: "ghost"
                iconName: "arrow-left"
                text: "Back"
                leftPadding: 8
                enabled: !screen.model.busy
                onClicked: screen.model.back()
            }

            StartupHeading {
                width: parent.width
                title: screen.model.view === "join" ? "Join a workspace" : "Create a workspace"
                subtitle: screen.model.view === "join" ? "Enter the invite code your workspace admin sent you."
                                                       : "Give your workspace a name — you can always change it later."
            }

            // The fields of the chosen form; the first takes the focus when the form shows.
            Column {
                width: parent.width
                spacing: 16
                visible: screen.model.view === "create"
                onVisibleChanged: if (visible) nameField.input.forceActiveFocus()
                Component.onCompleted: if (visible) nameField.input.forceActiveFocus()
                StartupField {
                    id: nameField
                    width: parent.width
                    fieldName: "workspaceNameField"
                    label: "Workspace name"
                    placeholderText: "e.g. Acme Corp"
                    text: screen.model.name
                    onEdited: text => screen.model.name = text
                    onAccepted: screen.model.create()
                }
                StartupField {
                    width: parent.width
                    fieldName: "workspaceDescriptionField"
                    label: "Description"
                    hint: "optional"
                    placeholderText: "What does this workspace cover?"
                    text: screen.model.description
                    onEdited: text => screen.model.description = text
                    onAccepted: screen.model.create()
                }
            }
            Column {
                width: parent.width
                visible: screen.model.view === "join"
                onVisibleChanged: if (visible) codeField.input.forceActiveFocus()
                Component.onCompleted: if (visible) codeField.input.forceActiveFocus()
                StartupField {
                    id: codeField
                    width: parent.width
                    fieldName: "inviteCodeField"
                    label: "Invite code"
                    placeholderText: "e.g. 01HXZ…"
                    monospace: true
                    input.font.letterSpacing: 2
                    text: screen.model.code
                    // The model keeps the code in upper case; put its form back under the cursor.
                    onEdited: text => {
                        const cursor = codeField.input.cursorPosition
                        screen.model.code = text
                        if (codeField.input.text !== screen.model.code) {
                            codeField.input.text = screen.model.code
                            codeField.input.cursorPosition = cursor
                        }
                    }
                    onAccepted: screen.model.join()
                }
            }

            ErrorBox {
                id: onboardingError
                objectName: "onboardingError"
                width: parent.width
                text: screen.model.error
            }

            ActionButton {
                objectName: "onboardingSubmit"
                width: parent.width
                text: screen.model.view === "join" ? "Join workspace" : "Create workspace"
                enabled: screen.model.view === "join" ? screen.model.canJoin : screen.model.canCreate
                busy: screen.model.busy
                onClicked: screen.model.view === "join" ? screen.model.join() : screen.model.create()
            }
        }
    }
}
