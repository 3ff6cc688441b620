pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Work.Tasks

// The assign dialog: step 1 picks a person or an agent (search and filter), step 2 one of the
// agent's skills; "Dispatch" assigns the task and puts it in progress. `openFor()` starts afresh.
ModalDialog {
    id: dialog
    required property Stores stores
    required property string taskId
    readonly property AssignDialogModel form: AssignDialogModel {
        stores: dialog.stores
        taskId: dialog.taskId
    }

    objectName: "assignDialog"
    title: form.heading
    width: 480

    focus: true
    function openFor() {
        form.open()
        search.clear()
        open()
        focusTimer.restart()
    }
    // The search field takes the keys once the dialog is shown.
    Timer {
        id: focusTimer
        interval: 50
        onTriggered: search.forceActiveFocus()
    }

    Label {
        objectName: "assignTaskTitle"
        Layout.fillWidth: true
        text: dialog.form.taskTitle
        muted: true
        elide: Text.ElideRight
    }

    // Step 1: who.
    ColumnLayout {
        visible: dialog.form.step === 1
        Layout.fillWidth: true
        spacing: 8
        InputField {
            id: search
            objectName: "assignSearch"
            Layout.fillWidth: true
            placeholderText: "Search…"
            onTextEdited: dialog.form.search = text
        }
        RowLayout {
            spacing: 4
            Repeater {
                model: [["all", "All"], ["agents", "Agents"], ["team", "Team"]]
                delegate: ActionButton {
                    id: filterButton
                    required property var modelData
                    objectName: "assignFilter-" + modelData[0]
                    text: modelData[1]
                    implicitHeight: 28
                    font.pixelSize: 12
                    variant: dialog.form.filter === modelData[0] ? "primary" : "ghost"
                    onClicked: dialog.form.filter = filterButton.modelData[0]
                }
            }
        }
        ListView {
            id: candidates
            objectName: "assignCandidates"
            Layout.fillWidth: true
            spacing: 2
            implicitHeight: Math.min(contentHeight, 280)
            clip: true
            model: dialog.form.candidates
            delegate: ButtonBase {
                id: candidate
                required property int index
                required property string kind
                required property string name
                required property string subtitle
                required property string initials
                required property string tone
                required property bool selected
                objectName: "assignCandidate" + index
                width: candidates.width
                implicitHeight: 44
                hoverEnabled: true
                focusPolicy: Qt.StrongFocus
                onClicked: dialog.form.chooseCandidate(index)
                background: Rectangle {
                    radius: 6
                    color: candidate.selected ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.1)
                         : candidate.hovered ? Theme.accent : "transparent"
                    border.color: candidate.selected ? Theme.primary : "transparent"
                }
                contentItem: RowLayout {
                    spacing: 10
                    AvatarMark {
                        Layout.leftMargin: 8
                        size: 28
                        initials: candidate.initials
                        Rectangle {
                            visible: candidate.kind === "agent"
                            width: 8; height: 8; radius: 4
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            color: TaskPalette.agentDot(candidate.tone)
                        }
                    }
                    ColumnLayout {
                        spacing: 0
                        Layout.fillWidth: true
                        Label { text: candidate.name; font.pixelSize: 13; font.weight: Font.Medium }
                        Label {
                            Layout.fillWidth: true
                            text: candidate.subtitle
                            muted: true
                            font.pixelSize: 11
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }
    }

    // Step 2: which skill of the chosen agent.
    ColumnLayout {
        visible: dialog.form.step === 2
        Layout.fillWidth: true
        spacing: 8
        RowLayout {
            spacing: 8
            ActionButton {
                objectName: "assignBack"
                text: "Back"
                variant: "ghost"
                implicitHeight: 28
                font.pixelSize: 12
                onClicked: dialog.form.back()
            }
            AvatarMark { size: 24; agent: true }
            ColumnLayout {
                spacing: 0
                Label { text: dialog.form.chosenAgentName; font.weight: Font.Medium }
                Label { text: dialog.form.chosenAgentRole; muted: true; font.pixelSize: 11 }
            }
        }
        Label { text: "Available skills"; muted: true; font.pixelSize: 12 }
        Label {
            visible: dialog.form.skills.count === 0
            text: "No skills defined for this agent."
            muted: true
        }
        ListView {
            id: skills
            objectName: "assignSkills"
            Layout.fillWidth: true
            spacing: 6
            implicitHeight: Math.min(contentHeight, 280)
            clip: true
            model: dialog.form.skills
            delegate: ButtonBase {
                id: skill
                required property int index
                required property string name
                required property string subtitle
                required property bool selected
                objectName: "assignSkill" + index
                width: skills.width
                implicitHeight: 48
                hoverEnabled: true
                focusPolicy: Qt.StrongFocus
                onClicked: dialog.form.chooseSkill(index)
                background: Rectangle {
                    radius: 6
                    color: skill.selected ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.1)
                         : skill.hovered ? Theme.accent : "transparent"
                    border.color: skill.selected ? Theme.primary : Theme.border
                }
                contentItem: ColumnLayout {
                    spacing: 0
                    Label { Layout.leftMargin: 10; text: skill.name; font.pixelSize: 13; font.weight: Font.Medium }
                    Label {
                        Layout.leftMargin: 10
                        Layout.fillWidth: true
                        text: skill.subtitle
                        muted: true
                        font.pixelSize: 11
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }

    buttons: [
        ActionButton {
            objectName: "assignCancel"
            variant: "ghost"
            text: "Cancel"
            onClicked: dialog.close()
        },
        ActionButton {
            objectName: "assignDispatch"
            text: "Dispatch"
            enabled: dialog.form.canDispatch
            onClicked: {
                if (dialog.form.dispatch())
                    dialog.close()
            }
        }
    ]
}
