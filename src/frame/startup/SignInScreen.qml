import QtQuick
import Tarnwick.Ui
import Tarnwick.Startup

// The sign-in screen in its two modes: the mark, title and subtitle, the form in the sign-in
// palette, and the line that switches between signing in and signing up.
Item {
    id: screen
    objectName: "signInScreen"
    required property SignInViewModel model

    SignInPalette {
        id: formPalette
        dark: Theme.dark
    }

    // The form has no card of its own: the whole screen takes the form's background, so the
    // fields sit on one even surface in both themes.
    Rectangle {
        anchors.fill: parent
        color: formPalette.background
    }

    // Centred as if no error showed: an error makes the form grow downwards, so the fields
    // above it stay under the pointer.
    Column {
        readonly property real errorSpace: signInError.visible ? signInError.height + form.spacing : 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.round((parent.height - height + errorSpace) / 2)
        width: 380
        spacing: 24

        Column {
            width: parent.width
            spacing: 12

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 40
                height: 40
                radius: 10
                color: Theme.primary
                Icon {
                    anchors.centerIn: parent
                    name: "arrow-left"
                    size: 20
                    color: Theme.primaryForeground
                }
            }
            StartupHeading {
                width: parent.width
                title: "Tarnwick"
                subtitle: screen.model.subtitle
            }
        }

        Item {
            width: parent.width
            height: form.implicitHeight

            Column {
                id: form
                width: parent.width
                spacing: 16

                SignInField {
                    id: emailField
                    width: parent.width
                    palette: formPalette
                    fieldName: "emailField"
                    label: "Email address"
                    text: screen.model.email
                    input.focus: true
                    onEdited: text => screen.model.email = text
                    onAccepted: passwordField.input.forceActiveFocus()
                }
                SignInField {
                    id: passwordField
                    width: parent.width
                    palette: formPalette
                    fieldName: "passwordField"
                    label: "Password"
                    echoMode: TextInput.Password
                    text: screen.model.password
                    onEdited: text => screen.model.password = text
                    onAccepted: screen.model.submit()
                }
                Text {
                    id: signInError
                    objectName: "signInError"
                    width: parent.width
                    visible: text.length > 0
                    wrapMode: Text.Wrap
                    text: screen.model.error
                    font.family: Theme.fontSans
                    font.pixelSize: 13
                    color: formPalette.danger
                }
                ButtonBase {
                    id: submitButton
                    objectName: "signInSubmit"
                    width: parent.width
                    height: 40
                    enabled: screen.model.canSubmit
                    hoverEnabled: true
                    opacity: enabled || screen.model.busy ? 1 : 0.6
                    onClicked: screen.model.submit()
                    contentItem: Item {
                        Spinner {
                            anchors.centerIn: parent
                            visible: screen.model.busy
                            size: 18
                            color: formPalette.primaryText
                        }
                        Text {
                            anchors.centerIn: parent
                            visible: !screen.model.busy
                            text: "Continue"
                            font.family: Theme.fontSans
                            font.pixelSize: formPalette.fontPixelSize
                            font.weight: Font.Medium
                            color: formPalette.primaryText
                        }
                    }
                    background: Rectangle {
                        radius: Theme.radius
                        color: submitButton.hovered && submitButton.enabled ? formPalette.primaryHover : formPalette.primary
                    }
                }
            }
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 4
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: screen.model.switchPrompt
                font.family: Theme.fontSans
                font.pixelSize: 14
                color: Theme.mutedForeground
            }
            ButtonBase {
                id: switchButton
                objectName: "switchModeButton"
                focusPolicy: Qt.TabFocus // a click leaves the keyboard in the field it was in
                anchors.verticalCenter: parent.verticalCenter
                // Templates have no size of their own: take the label's.
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                hoverEnabled: true
                onClicked: screen.model.switchMode()
                contentItem: Text {
                    text: screen.model.switchAction
                    font.family: Theme.fontSans
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    font.underline: switchButton.hovered
                    color: formPalette.link
                }
                background: Item {}
            }
        }
    }
}
