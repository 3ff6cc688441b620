pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Agents
import Tarnwick.Docs.Context

// The agent panel of a task page for a task assigned to an agent: the skill, its inputs, the
// context files, the key and "Run"; then the agent at work; then the output written and "Re-run".
// Nothing is shown when the agent is not in the catalog.
Item {
    id: panel
    required property Stores stores
    required property string taskId
    required property AgentServices services
    // The business-context picker's place: it starts from the task's project and the skill's
    // business-context needs, and its choice is saved on the task.
    property alias contextPickerSlot: pickerSlot

    objectName: "agentPanel"
    visible: model.shown
    implicitHeight: model.shown ? box.implicitHeight : 0

    readonly property AgentPanelModel model: AgentPanelModel {
        stores: panel.stores
        services: panel.services
        taskId: panel.taskId
    }
    Component.onDestruction: model.flushInputs()

    Rectangle {
        id: box
        width: panel.width
        implicitHeight: content.implicitHeight + 32
        radius: Theme.radius + 2
        color: Theme.card
        border.color: Theme.border

        ColumnLayout {
            id: content
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 10

            RowLayout {
                spacing: 8
                Avatar { initials: panel.model.agentName.slice(0, 1); size: 28 }
                Label { objectName: "panelAgent"; text: panel.model.agentName; font.weight: Font.DemiBold }
                Label { visible: !panel.model.needsSkill; text: "·"; muted: true }
                Label { objectName: "panelSkill"; visible: !panel.model.needsSkill; text: panel.model.skillName; muted: true }
            }

            // No skill yet: choose one.
            ColumnLayout {
                objectName: "chooseSkill"
                visible: panel.model.needsSkill
                spacing: 6
                Label { text: "Choose a skill to continue"; font.pixelSize: 13 }
                Label { text: "Available skills"; muted: true; font.pixelSize: 12 }
                Repeater {
                    model: panel.model.skills
                    delegate: Rectangle {
                        id: skillButton
                        required property string skillId
                        required property string name
                        required property string description
                        objectName: "chooseSkill-" + skillId
                        Layout.fillWidth: true
                        implicitHeight: skillColumn.implicitHeight + 14
                        radius: Theme.radius
                        color: skillHover.hovered ? Theme.accent : Theme.background
                        border.color: Theme.border
                        HoverHandler { id: skillHover }
                        TapHandler { onTapped: panel.model.chooseSkill(skillButton.skillId) }
                        Column {
                            id: skillColumn
                            x: 10
                            y: 7
                            width: parent.width - 20
                            Label { text: skillButton.name; font.weight: Font.Medium; font.pixelSize: 13 }
                            Label { text: skillButton.description; muted: true; font.pixelSize: 12; width: parent.width; wrapMode: Text.Wrap }
                        }
                    }
                }
            }

            // The form (also while running, read-only).
            ColumnLayout {
                visible: !panel.model.needsSkill && panel.model.phase !== "done"
                spacing: 8
                RowLayout {
                    Layout.fillWidth: true
                    Label { text: "Inputs"; font.weight: Font.DemiBold; font.pixelSize: 13; Layout.fillWidth: true }
                    ActionButton {
                        objectName: "generateInputs"
                        visible: panel.model.canGenerate
                        text: panel.model.generating ? "Generating…" : "Generate inputs"
                        busy: panel.model.generating
                        variant: "outline"
                        onClicked: panel.model.generateInputs()
                    }
                }
                Repeater {
                    model: panel.model.inputs
                    delegate: ColumnLayout {
                        id: field
                        required property int index
                        required property string key
                        required property string label
                        required property bool required
                        required property bool multiLine
                        required property string placeholder
                        required property string value
                        readonly property bool readOnly: panel.model.phase === "running"
                        Layout.fillWidth: true
                        spacing: 4
                        Row {
                            spacing: 3
                            Label { text: field.label; font.pixelSize: 12; font.weight: Font.Medium }
                            Label { visible: field.required; text: "*"; color: Theme.destructive; font.pixelSize: 12 }
                        }
                        InputField {
                            objectName: "input-" + field.key
                            visible: !field.multiLine
                            Layout.fillWidth: true
                            readOnly: field.readOnly
                            placeholderText: field.placeholder
                            text: field.value
                            onTextChanged: if (text !== field.value) panel.model.editInput(field.index, text)
                        }
                        T.TextArea {
                            id: area
                            objectName: "input-" + field.key
                            visible: field.multiLine
                            Layout.fillWidth: true
                            implicitHeight: Math.max(3 * 18 + topPadding + bottomPadding, contentHeight + topPadding + bottomPadding)
                            padding: 8
                            readOnly: field.readOnly
                            wrapMode: TextEdit.Wrap
                            font.family: Theme.fontSans
                            font.pixelSize: 13
                            color: Theme.foreground
                            selectionColor: Theme.primary
                            selectedTextColor: Theme.primaryForeground
                            text: field.value
                            onTextChanged: if (text !== field.value) panel.model.editInput(field.index, text)
                            background: Rectangle {
                                radius: Theme.radius
                                color: Theme.background
                                border.width: area.activeFocus ? 2 : 1
                                border.color: area.activeFocus ? Theme.ring : Theme.input
                            }
                            Text {
                                x: area.leftPadding
                                y: area.topPadding
                                visible: area.length === 0 && !area.preeditText
                                text: field.placeholder
                                font: area.font
                                color: Theme.mutedForeground
                            }
                        }
                    }
                }
                ActionButton {
                    objectName: "loadEvents"
                    visible: panel.model.calendarShown
                    text: panel.model.loadingEvents ? "Loading events…" : "Load today's events from Google Calendar"
                    busy: panel.model.loadingEvents
                    variant: "outline"
                    onClicked: panel.model.loadTodaysEvents()
                }

                // The business-context picker is placed here.
                Item {
                    id: pickerSlot
                    objectName: "contextPickerSlot"
                    Layout.fillWidth: true
                    implicitHeight: childrenRect.height
                    ContextPicker {
                        width: pickerSlot.width
                        model: ContextPickerModel {
                            id: picker
                            stores: panel.stores
                            projectId: panel.model.projectId
                            bcDeps: panel.model.bcDeps
                            onFilesChanged: panel.model.takeContextFiles(picker)
                        }
                    }
                }

                // The key the run uses.
                Flow {
                    objectName: "keyChoice"
                    visible: panel.model.keyLabels.length > 1
                    Layout.fillWidth: true
                    spacing: 6
                    Repeater {
                        model: panel.model.keyLabels
                        delegate: Rectangle {
                            id: keyChip
                            required property string modelData
                            required property int index
                            objectName: "key-" + index
                            implicitWidth: keyText.implicitWidth + 20
                            implicitHeight: 26
                            radius: 13
                            color: panel.model.keyIndex === index ? Theme.accent : "transparent"
                            border.color: panel.model.keyIndex === index ? Theme.primary : Theme.border
                            TapHandler { onTapped: panel.model.keyIndex = keyChip.index }
                            Text {
                                id: keyText
                                anchors.centerIn: parent
                                text: keyChip.modelData
                                font.family: Theme.fontSans
                                font.pixelSize: 12
                                color: Theme.foreground
                            }
                        }
                    }
                }
                Label {
                    objectName: "keyLine"
                    visible: panel.model.keyLabels.length <= 1
                    text: panel.model.keyLabels.length === 1 ? panel.model.keyLabels[0] : "No API key — add one in Settings"
                    color: panel.model.keyLabels.length === 1 ? Theme.mutedForeground : Theme.destructive
                    font.pixelSize: 12
                }

                // Running.
                ColumnLayout {
                    objectName: "panelRunning"
                    visible: panel.model.phase === "running"
                    Layout.fillWidth: true
                    spacing: 6
                    Label { objectName: "workingText"; text: panel.model.workingText; font.weight: Font.Medium }
                    Rectangle {
                        id: track
                        Layout.fillWidth: true
                        implicitHeight: 4
                        radius: 2
                        color: Theme.muted
                        clip: true
                        Rectangle {
                            width: track.width / 3
                            height: track.height
                            radius: 2
                            color: Theme.primary
                            NumberAnimation on x {
                                running: panel.model.phase === "running"
                                from: -track.width / 3
                                to: track.width
                                duration: 1200
                                loops: Animation.Infinite
                            }
                        }
                    }
                    Label { text: "This continues running in the background even if you leave this page."; muted: true; font.pixelSize: 12 }
                }

                // Failed.
                RowLayout {
                    objectName: "panelError"
                    visible: panel.model.phase === "failed"
                    spacing: 6
                    Icon { name: "alert"; color: Theme.destructive; size: 14 }
                    Label { text: "Something went wrong."; font.weight: Font.Medium; font.pixelSize: 12 }
                    Label { objectName: "panelErrorText"; text: panel.model.errorText; color: Theme.destructive; font.pixelSize: 12 }
                }

                ActionButton {
                    objectName: "runAgent"
                    visible: panel.model.phase === "form" || panel.model.phase === "failed"
                    text: panel.model.runText
                    enabled: panel.model.canRun
                    onClicked: panel.model.run()
                }
            }

            // Done.
            RowLayout {
                objectName: "panelDone"
                visible: panel.model.phase === "done"
                spacing: 8
                Icon { name: "check"; color: Theme.primary; size: 14 }
                Label { text: "Output written — see below."; font.pixelSize: 13 }
                LinkText {
                    objectName: "rerun"
                    text: "Re-run"
                    onActivated: panel.model.rerun()
                }
            }
        }
    }
}
