pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tarnwick.Ui
import Tarnwick.Cloud.Voice
import Tarnwick.Work.Tasks

// The new-task dialog: a title field read as it is typed (p1–p4, date words, @ # ! pickers),
// a description, the settings rows and the footer. `open(presets)` starts a fresh draft. With
// voice services, a microphone button beside the title turns a spoken request into the draft.
ModalDialog {
    id: dialog
    required property NewTaskDialogModel form
    property VoiceServices voiceServices: null
    readonly property bool pickerOpen: form.pickerHeading.length > 0 && form.pickerEntries.count > 0

    readonly property VoiceRecorder voice: VoiceRecorder {
        services: dialog.voiceServices
        onTranscribed: text => {
            dialog.form.applySpokenRequest(text)
            focusTimer.restart()
        }
    }
    // Closing drops a recording in progress and lets go of the microphone.
    onClosed: voice.stopWithoutTranscribing()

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

    RowLayout {
        Layout.fillWidth: true
        spacing: 6
        InputField {
            id: titleField
            objectName: "newTaskTitle"
            Layout.fillWidth: true
            placeholderText: "Task title"
            font.pixelSize: 16
            text: dialog.form.title
            onTextEdited: {
                dialog.voice.clearError()
                dialog.form.setTitleText(text)
            }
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
        VoiceButton {
            visible: dialog.voiceServices !== null
            recorder: dialog.voice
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

    // The settings rows, one open at a time.
    ColumnLayout {
        objectName: "newTaskSettings"
        Layout.fillWidth: true
        spacing: 2
        SettingRow {
            name: "Flow"
            valueName: "newTaskFlow"
            value: dialog.form.flowLabel
            valueColor: dialog.form.flowMissing ? Theme.review : Theme.foreground
            open: dialog.form.openRow === "flow"
            options: dialog.form.flowOptions
            onToggled: dialog.form.openRow = "flow"
            onChosen: (kind, id) => dialog.form.chooseFlow(kind, id)
        }
        SettingRow {
            name: "Due date"
            valueName: "newTaskDue"
            value: dialog.form.dueLabel
            open: dialog.form.openRow === "due"
            onToggled: dialog.form.openRow = "due"
            RowLayout {
                spacing: 6
                InputField {
                    id: dueField
                    objectName: "newTaskDueField"
                    implicitWidth: 140
                    implicitHeight: 30
                    placeholderText: "YYYY-MM-DD"
                    text: dialog.form.dueDate
                    onAccepted: dialog.form.setDueDate(text)
                    onEditingFinished: dialog.form.setDueDate(text)
                }
                ActionButton {
                    objectName: "newTaskClearDate"
                    text: "Clear date"
                    variant: "ghost"
                    implicitHeight: 30
                    font.pixelSize: 12
                    onClicked: {
                        dueField.clear()
                        dialog.form.clearDueDate()
                    }
                }
            }
        }
        SettingRow {
            name: "Priority"
            value: dialog.form.priorityLabel
            valueColor: TaskPalette.dialogPriority(dialog.form.priority)
            open: dialog.form.openRow === "priority"
            options: dialog.form.priorityOptions
            onToggled: dialog.form.openRow = "priority"
            onChosen: (kind, id) => {
                dialog.form.setPriority(id)
                dialog.form.openRow = "priority"
            }
        }
        SettingRow {
            name: "Status"
            value: dialog.form.statusLabel
            dot: TaskPalette.dialogStatus(dialog.form.status)
            open: dialog.form.openRow === "status"
            options: dialog.form.statusOptions
            onToggled: dialog.form.openRow = "status"
            onChosen: (kind, id) => {
                dialog.form.setStatus(id)
                dialog.form.openRow = "status"
            }
        }
        SettingRow {
            visible: dialog.form.assigneeRowShown
            name: "Assignee"
            valueName: "newTaskAssignee"
            value: dialog.form.assigneeLabel
            open: dialog.form.openRow === "assignee"
            options: dialog.form.assigneeOptions
            onToggled: dialog.form.openRow = "assignee"
            onChosen: (kind, id) => dialog.form.chooseAssignee(kind, id)
        }
        SettingRow {
            visible: dialog.form.skillRowShown
            name: "Skill"
            value: dialog.form.skillLabel
            open: dialog.form.openRow === "skill"
            options: dialog.form.skillOptions
            onToggled: dialog.form.openRow = "skill"
            onChosen: (kind, id) => dialog.form.chooseSkill(kind, id)
        }
    }

    // The footer's hint, or in its place what went wrong with voice input.
    Label {
        objectName: "newTaskHint"
        visible: dialog.voice.error.length === 0
        Layout.fillWidth: true
        text: "@name · !skill · #workflow · tomorrow / next tue / in 3 days · p1–p2–p3–p4"
        muted: true
        font.pixelSize: 11
        wrapMode: Text.WordWrap
    }
    Label {
        objectName: "newTaskVoiceError"
        visible: dialog.voice.error.length > 0
        Layout.fillWidth: true
        text: dialog.voice.error
        color: Theme.destructive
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
