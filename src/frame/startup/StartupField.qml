import QtQuick
import Tarnwick.Ui

// A labelled text field of the start-up screens: the label, an optional hint beside it
// ("optional"), and the field itself. Edits go out through `edited`; `text` follows the model.
Column {
    id: field
    property string label
    property string hint
    property alias text: input.text
    property alias placeholderText: input.placeholderText
    property alias monospace: input.monospace
    property alias input: input
    property string fieldName
    signal edited(string text)
    signal accepted()

    spacing: 6

    Row {
        spacing: 6
        Label {
            text: field.label
            font.pixelSize: 13
            font.weight: Font.Medium
        }
        Label {
            visible: field.hint.length > 0
            text: field.hint
            muted: true
            font.pixelSize: 12
        }
    }

    InputField {
        id: input
        objectName: field.fieldName
        width: field.width
        onTextEdited: field.edited(text)
        onAccepted: field.accepted()
    }
}
