pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tarnwick.Ui
import Tarnwick.Work.Tasks

// The new-task dialog: a title field read as it is typed (p1–p4, date words, @ # ! pickers),
// a description, the settings rows and the footer. `open(presets)` starts a fresh draft.
ModalDialog {
    id: dialog
    required property NewTaskDialogModel form
    readonly property bool pickerOpen: form.pickerHeading.length > 0 && form.pickerEntries.count > 0

    objectName: "newTaskDialog"
    width: 560
    // Escape is the title field's: it closes a picker first.
    closePolicy: T.Popup.CloseOnPressOutside

    function openWith(presets) {
        form.open(presets)
        descriptionField.clear()
        open()
        focusTimer.restart()
    }

    Timer {
        id: focusTimer
        interval: 50
        onTriggered: titleField.forceActiveFocus()
    }

    function submitDraft() {
        form.setDescription(descriptionField.text)
        if (form.submit().length > 0)
            dialog.close()
    }

    InputField {
        id: titleField
        objectName: "newTaskTitle"
        Layout.fillWidth: true
        placeholderText: "Task title"
        font.pixelSize: 16
        text: dialog.form.title
        onTextEdited: dialog.form.setTitleText(text)
        Keys.onPressed: event => {
            const names = {}
            names[Qt.Key_Down] = "down"
            names[Qt.Key_Up] = "up"
            names[Qt.Key_Return] = "enter"
            names[Qt.Key_Enter] = "enter"
            names[Qt.Key_Tab] = "tab"
            names[Qt.Key_Escape] = "escape"
            const name = names[event.key]
            if (name === undefined)
                return
            const outcome = dialog.form.pressKey(name)
            if (outcome === "submit")
                dialog.submitDraft()
            else if (outcome === "close")
                dialog.close()
            event.accepted = outcome !== "ignored"
        }
    }

    Rectangle {
        objectName: "newTaskPicker"
        visible: dialog.pickerOpen
        Layout.fillWidth: true
        implicitHeight: pickerColumn.implicitHeight + 12
        radius: Theme.radius
        color: Theme.popover
        border.color: Theme.border

        ColumnLayout {
            id: pickerColumn
            anchors.fill: parent
            anchors.margins: 6
            spacing: 2
            Label {
                text: dialog.form.pickerHeading
                muted: true
                font.pixelSize: 11
            }
            ListView {
                id: pickerList
                Layout.fillWidth: true
                implicitHeight: Math.min(count, 8) * 30
                clip: true
                model: dialog.pickerOpen ? dialog.form.pickerEntries : null
                currentIndex: dialog.form.highlight
                onCurrentIndexChanged: positionViewAtIndex(currentIndex, ListView.Contain)
                delegate: Rectangle {
                    id: entry
                    required property string name
                    required property string subtitle
                    required property string kind
                    required property int index
                    objectName: "pickerEntry" + index
                    width: pickerList.width
                    height: 30
                    radius: Theme.radius - 2
                    color: entry.index === dialog.form.highlight ? Theme.accent : "transparent"
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        anchors.rightMargin: 8
                        Label { text: entry.name; font.weight: Font.Medium }
                        Label {
                            text: entry.subtitle
                            muted: true
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                        }
                        Label { text: entry.kind; muted: true; font.pixelSize: 11 }
                    }
                    TapHandler {
                        onTapped: {
                            dialog.form.choose(entry.index)
                            titleField.forceActiveFocus()
                        }
                    }
                }
            }
            Label {
                text: "↑↓ navigate · ↵ select · Esc dismiss"
                muted: true
                font.pixelSize: 11
            }
        }
    }

    InputField {
        id: descriptionField
        objectName: "newTaskDescription"
        Layout.fillWidth: true
        placeholderText: "Description"
        Keys.onEscapePressed: dialog.close()
    }

    GridLayout {
        columns: 2
        columnSpacing: 12
        rowSpacing: 4
        Layout.fillWidth: true
        Label { text: "Flow"; muted: true }
        Label {
            objectName: "newTaskFlow"
            text: dialog.form.flowLabel
            color: dialog.form.flowMissing ? Theme.review : Theme.foreground
        }
        Label { text: "Due date"; muted: true }
        Label { objectName: "newTaskDue"; text: dialog.form.dueLabel }
        Label { text: "Priority"; muted: true }
        RowLayout {
            spacing: 4
            Repeater {
                model: [["urgent", "Urgent"], ["high", "High"], ["medium", "Medium"], ["low", "Low"]]
                delegate: ActionButton {
                    id: priorityButton
                    required property var modelData
                    objectName: "priority-" + priorityButton.modelData[0]
                    text: priorityButton.modelData[1]
                    variant: dialog.form.priority === priorityButton.modelData[0] ? "primary" : "ghost"
                    onClicked: dialog.form.setPriority(priorityButton.modelData[0])
                }
            }
        }
        Label { text: "Status"; muted: true }
        Label { text: dialog.form.statusLabel }
        Label { text: "Assignee"; muted: true }
        Label { objectName: "newTaskAssignee"; text: dialog.form.assigneeLabel }
    }

    Label {
        Layout.fillWidth: true
        text: "@name · !skill · #workflow · tomorrow / next tue / in 3 days · p1–p2–p3–p4"
        muted: true
        font.pixelSize: 11
        wrapMode: Text.WordWrap
    }

    buttons: [
        ActionButton {
            variant: "ghost"
            text: "Cancel  Esc"
            onClicked: dialog.close()
        },
        ActionButton {
            objectName: "newTaskSubmit"
            text: "Add task  ↵"
            enabled: dialog.form.canSubmit
            onClicked: dialog.submitDraft()
        }
    ]
}
