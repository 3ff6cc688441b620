import QtQuick
import Tarnwick.Ui
import Tarnwick.Startup

// "What's your name?": first name (focused) and last name side by side; Enter in either submits.
Item {
    id: screen
    objectName: "nameScreen"
    required property NameViewModel model

    // Centred as if no error showed: an error grows the form downwards, the fields stay put.
    Column {
        id: form
        readonly property real errorSpace: nameError.visible ? nameError.height + form.spacing : 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.round((parent.height - height + errorSpace) / 2)
        width: 420
        spacing: 24

        StartupHeading {
            width: parent.width
            title: "What's your name?"
            subtitle: "This is how you'll appear to teammates in your workspace."
        }

        Row {
            width: parent.width
            spacing: 12
            StartupField {
                width: (parent.width - parent.spacing) / 2
                fieldName: "firstNameField"
                label: "First name"
                text: screen.model.firstName
                input.focus: true
                onEdited: text => screen.model.firstName = text
                onAccepted: screen.model.submit()
            }
            StartupField {
                width: (parent.width - parent.spacing) / 2
                fieldName: "lastNameField"
                label: "Last name"
                hint: "optional"
                text: screen.model.lastName
                onEdited: text => screen.model.lastName = text
                onAccepted: screen.model.submit()
            }
        }

        ErrorBox {
            id: nameError
            objectName: "nameError"
            width: parent.width
            text: screen.model.error
        }

        ActionButton {
            objectName: "nameContinue"
            width: parent.width
            text: "Continue"
            enabled: screen.model.canSubmit
            busy: screen.model.busy
            onClicked: screen.model.submit()
        }
    }
}
