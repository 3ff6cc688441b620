pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Work.Projects

// "New Area": start from a preset or from scratch, pick a colour, see a preview. Saved to the
// active workspace; nothing is saved without one.
ModalDialog {
    id: dialog
    required property ProjectActions actions
    property string colorKey: "emerald"
    property color chosenColor: "#10b981"
    signal created(string areaId)

    objectName: "areaDialog"
    title: "New Area"
    width: 520

    function start() {
        nameField.text = ""
        descriptionField.text = ""
        colorKey = "emerald"
        chosenColor = "#10b981"
        open()
    }
    onOpened: nameField.forceActiveFocus()

    function save() {
        if (nameField.text.trim() === "")
            return
        const id = actions.createArea(nameField.text, descriptionField.text, colorKey)
        if (id !== "") {
            close()
            created(id)
        }
    }

    readonly property AreaChoicesModel presets: AreaChoicesModel { presets: true }
    readonly property AreaChoicesModel palette: AreaChoicesModel { presets: false }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6

        Label { text: "Start from a template"; font.weight: Font.DemiBold }
        Flow {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: dialog.presets
                delegate: ActionButton {
                    required property string name
                    required property string description
                    required property string colorKey
                    required property color color
                    objectName: "preset-" + name
                    text: name
                    variant: nameField.text.trim() === name ? "primary" : "outline"
                    onClicked: {
                        nameField.text = name
                        descriptionField.text = description
                        dialog.colorKey = colorKey
                        dialog.chosenColor = color
                    }
                }
            }
        }
        Label { text: "Name *"; font.weight: Font.DemiBold }
        InputField {
            id: nameField
            objectName: "areaName"
            Layout.fillWidth: true
            placeholderText: "e.g. Engineering"
            onAccepted: dialog.save()
        }
        Label { text: "Description (optional)"; font.weight: Font.DemiBold }
        InputField {
            id: descriptionField
            objectName: "areaDescription"
            Layout.fillWidth: true
            placeholderText: "What does this area cover?"
        }
        Label { text: "Color"; font.weight: Font.DemiBold }
        Flow {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: dialog.palette
                delegate: ActionButton {
                    required property string name
                    required property string colorKey
                    required property color color
                    objectName: "color-" + colorKey
                    text: name
                    variant: dialog.colorKey === colorKey ? "primary" : "outline"
                    onClicked: {
                        dialog.colorKey = colorKey
                        dialog.chosenColor = color
                    }
                }
            }
        }
        RowLayout {
            objectName: "areaPreview"
            visible: nameField.text.trim() !== ""
            spacing: 6
            Label { text: "Preview"; muted: true }
            Rectangle {
                implicitWidth: 8
                implicitHeight: 8
                radius: 4
                color: dialog.chosenColor
            }
            Label {
                text: nameField.text.trim()
                color: dialog.chosenColor
            }
            Label {
                visible: descriptionField.text.trim() !== ""
                muted: true
                text: "· " + descriptionField.text.trim()
            }
        }
    }

    buttons: [
        ActionButton {
            variant: "ghost"
            text: "Cancel"
            onClicked: dialog.close()
        },
        ActionButton {
            objectName: "createArea"
            text: "Create Area"
            enabled: nameField.text.trim() !== ""
            onClicked: dialog.save()
        }
    ]
}
