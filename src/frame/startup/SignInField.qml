import QtQuick
import QtQuick.Templates as T
import Tarnwick.Ui
import Tarnwick.Startup

// A field of the sign-in form, drawn in the form's own palette: label above, input below with
// a focus border and a soft ring around it.
Column {
    id: field
    required property SignInPalette palette
    property string label
    property alias text: input.text
    property alias echoMode: input.echoMode
    property alias input: input
    property string fieldName
    signal edited(string text)
    signal accepted()

    spacing: 6

    Text {
        text: field.label
        font.family: Theme.fontSans
        font.pixelSize: 13
        font.weight: field.palette.fieldLabelWeight
        color: field.palette.fieldLabel
    }

    Item {
        width: field.width
        height: 40

        Rectangle { // the focus ring, 2 px outside the border
            anchors.fill: parent
            anchors.margins: -2
            radius: Theme.radius + 2
            color: "transparent"
            border.width: 2
            border.color: field.palette.focusRing
            visible: input.activeFocus
        }

        T.TextField {
            id: input
            objectName: field.fieldName
            anchors.fill: parent
            leftPadding: 12
            rightPadding: 12
            font.family: Theme.fontSans
            font.pixelSize: field.palette.fontPixelSize
            color: field.palette.text
            selectionColor: field.palette.primary
            selectedTextColor: field.palette.primaryText
            verticalAlignment: TextInput.AlignVCenter
            onTextEdited: field.edited(text)
            onAccepted: field.accepted()
            background: Rectangle {
                radius: Theme.radius
                color: field.palette.inputBackground
                border.width: input.activeFocus ? Math.max(field.palette.inputBorderWidth, 1) : field.palette.inputBorderWidth
                border.color: input.activeFocus ? field.palette.focusBorder : field.palette.inputBorder
            }
        }
    }
}
