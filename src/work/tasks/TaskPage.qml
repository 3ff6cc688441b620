pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Docs.Editor
import Tarnwick.Work.Tasks

// The page of one task (parameter `taskId`): the path to it, description, subtasks, output and
// comments, with the side panel of its settings. The title is edited in the layout's header.
Item {
    id: page
    required property Stores stores
    required property var params
    // The layout follows these: a page of another kind ("project", "workflow", "task"), the
    // new-task dialog with presets.
    signal navigateRequested(string kind, var params)
    signal newTaskRequested(var presets)

    readonly property TaskPageModel model: TaskPageModel {
        stores: page.stores
        taskId: page.params.taskId ?? ""
    }

    // The slot for the agent panel of agent tasks, which another feature provides: the layout
    // sets the panel's QML and the services it needs when the page is made.
    property string agentPanelSource
    property QtObject agentServices: null

    objectName: "taskPage"
    readonly property bool outputWritten: model.output.length > 0
    implicitHeight: (model.found ? Math.max(main.implicitHeight, side.implicitHeight) : notFound.implicitHeight) + 48

    Label {
        id: notFound
        objectName: "taskNotFound"
        visible: !page.model.found
        x: 24
        y: 24
        text: "Task not found."
        muted: true
    }

    ColumnLayout {
        id: main
        visible: page.model.found
        x: 24
        y: 16
        width: page.width - side.width - 72
        spacing: 18

        // Where the task lives.
        RowLayout {
            objectName: "taskPath"
            spacing: 6
            Label { visible: page.model.isPersonal; text: "Personal"; muted: true; font.pixelSize: 12 }
            LinkText {
                visible: !page.model.isPersonal && page.model.projectName.length > 0
                text: page.model.projectName
                onActivated: page.navigateRequested("project", { projectId: page.model.projectId })
            }
            Label { visible: !page.model.isPersonal && page.model.projectName.length > 0; text: "/"; muted: true; font.pixelSize: 12 }
            LinkText {
                visible: !page.model.isPersonal && page.model.runName.length > 0
                text: page.model.runName
                onActivated: page.navigateRequested("workflow", { runId: page.model.runId })
            }
            Label { visible: page.model.parentId.length > 0; text: "/"; muted: true; font.pixelSize: 12 }
            LinkText {
                visible: page.model.parentId.length > 0
                text: page.model.parentTitle
                onActivated: page.navigateRequested("task", { taskId: page.model.parentId })
            }
        }

        SectionTitle { text: "Description" }
        T.TextArea {
            id: description
            objectName: "taskDescription"
            Layout.fillWidth: true
            implicitHeight: Math.max(72, contentHeight + topPadding + bottomPadding)
            padding: 10
            wrapMode: TextEdit.Wrap
            font.family: Theme.fontSans
            font.pixelSize: 14
            color: Theme.foreground
            selectionColor: Theme.primary
            selectedTextColor: Theme.primaryForeground
            text: page.model.description
            background: Rectangle {
                radius: Theme.radius
                color: Theme.background
                border.width: description.activeFocus ? 2 : 1
                border.color: description.activeFocus ? Theme.ring : Theme.input
            }
            Text {
                x: description.leftPadding
                y: description.topPadding
                visible: description.length === 0 && !description.preeditText
                text: "Add a description…"
                font: description.font
                color: Theme.mutedForeground
            }
            onActiveFocusChanged: {
                if (!activeFocus)
                    page.model.setDescription(text)
            }
        }

        Loader {
            id: agentPanel
            objectName: "agentPanelSlot"
            readonly property bool wanted: page.model.assigneeIsAgent && page.agentServices !== null
                                           && page.agentPanelSource.length > 0
            Layout.fillWidth: true
            visible: item !== null
            onWantedChanged: load()
            Component.onCompleted: load()
            function load() {
                if (wanted)
                    setSource(page.agentPanelSource, { "stores": page.stores, "taskId": page.model.taskId,
                                                       "services": page.agentServices })
                else
                    source = ""
            }
        }

        // Subtasks.
        RowLayout {
            spacing: 8
            SectionTitle { text: "Subtasks" }
            Label {
                objectName: "subtaskProgress"
                visible: text.length > 0
                text: page.model.subtaskProgress
                muted: true
                font.pixelSize: 12
            }
            ActionButton {
                objectName: "subtaskAdd"
                text: "Add"
                variant: "ghost"
                implicitHeight: 26
                font.pixelSize: 12
                onClicked: {
                    subtaskEntry.wanted = true
                    subtaskField.forceActiveFocus()
                }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Repeater {
                id: subtasks
                model: TaskListModel {
                    store: page.stores.tasks
                    parentTaskId: page.model.found ? page.params.taskId : "-"
                }
                delegate: RowLayout {
                    id: subtask
                    required property int index
                    required property string id
                    required property string title
                    required property string status
                    required property string statusLabel
                    objectName: "subtask" + index
                    Layout.fillWidth: true
                    spacing: 8
                    HoverHandler { id: subtaskHover }
                    ButtonBase {
                        id: tick
                        objectName: "subtaskCheck" + subtask.index
                        implicitWidth: 18
                        implicitHeight: 18
                        focusPolicy: Qt.StrongFocus
                        onClicked: page.model.toggleSubtask(subtask.id)
                        background: Rectangle {
                            radius: 4
                            color: subtask.status === "completed" ? Theme.primary : "transparent"
                            border.color: subtask.status === "completed" ? Theme.primary : Theme.border
                        }
                        contentItem: Icon {
                            visible: subtask.status === "completed"
                            name: "check"
                            size: 12
                            color: Theme.primaryForeground
                        }
                    }
                    LinkText {
                        text: subtask.title
                        plain: true
                        font.strikeout: subtask.status === "completed"
                        onActivated: page.navigateRequested("task", { taskId: subtask.id })
                    }
                    Label {
                        visible: subtaskHover.hovered
                        text: subtask.statusLabel
                        color: TaskPalette.statusText(subtask.status)
                        font.pixelSize: 11
                    }
                    Item { Layout.fillWidth: true }
                }
            }
            Item {
                id: subtaskEntry
                property bool wanted: false
                visible: subtasks.count === 0 || wanted
                Layout.fillWidth: true
                implicitHeight: subtaskField.implicitHeight
                InputField {
                    id: subtaskField
                    objectName: "subtaskField"
                    width: parent.width
                    implicitHeight: 32
                    placeholderText: "New subtask…"
                    onAccepted: {
                        if (page.model.addSubtask(text).length > 0)
                            clear()
                    }
                    Keys.onEscapePressed: {
                        clear()
                        subtaskEntry.wanted = false
                        focus = false
                    }
                    onActiveFocusChanged: {
                        if (!activeFocus && text.trim().length === 0)
                            subtaskEntry.wanted = false
                    }
                }
            }
        }

        SectionTitle { text: "Output" }
        // Rebuilt when the output turns from empty to written or back, so that a result that
        // arrives while the page is open shows up.
        Repeater {
            model: [page.outputWritten]
            delegate: Rectangle {
                objectName: "taskOutput"
                Layout.fillWidth: true
                implicitHeight: Math.max(120, editor.implicitHeight + 16)
                radius: Theme.radius
                color: Theme.background
                border.color: Theme.border
                BlockEditor {
                    id: editor
                    anchors.fill: parent
                    anchors.margins: 8
                    initialContent: page.model.output
                    placeholder: "Write the task output… use / for commands"
                    onBlurred: markdown => page.model.setOutput(markdown)
                }
            }
        }

        CommentThread {
            Layout.fillWidth: true
            stores: page.stores
            taskId: page.params.taskId ?? ""
        }
    }

    // The side panel.
    ColumnLayout {
        id: side
        visible: page.model.found
        x: page.width - width - 24
        y: 16
        width: 240
        spacing: 16

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            SectionTitle { text: "Status" }
            ActionButton {
                id: statusButton
                objectName: "taskStatusButton"
                Layout.fillWidth: true
                variant: "outline"
                text: page.model.statusLabel
                implicitHeight: 30
                font.pixelSize: 13
                onClicked: statusMenu.popup(statusButton, 0, statusButton.height + 4)
                contentItem: RowLayout {
                    spacing: 8
                    Rectangle { width: 8; height: 8; radius: 4; color: TaskPalette.statusDot(page.model.status) }
                    Label { text: page.model.statusLabel; color: TaskPalette.statusText(page.model.status); font.pixelSize: 13 }
                }
            }
            PopupMenu {
                id: statusMenu
                objectName: "taskStatusMenu"
                Repeater {
                    model: page.model.statuses
                    delegate: MenuEntry {
                        id: statusEntry
                        required property int index
                        required property string id
                        required property string name
                        objectName: "statusEntry-" + id
                        text: name
                        onTriggered: page.model.setStatus(statusEntry.id)
                        contentItem: Row {
                            spacing: 8
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 8; height: 8; radius: 4
                                color: TaskPalette.statusDot(statusEntry.id)
                            }
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: statusEntry.name
                                font.pixelSize: 13
                            }
                        }
                    }
                }
            }
        }

        ColumnLayout {
            spacing: 4
            SectionTitle { text: "Priority" }
            RowLayout {
                spacing: 4
                Repeater {
                    model: [["low", "Low"], ["medium", "Medium"], ["high", "High"], ["urgent", "Urgent"]]
                    delegate: ButtonBase {
                        id: priorityChip
                        required property var modelData
                        readonly property bool chosen: page.model.priority === modelData[0]
                        readonly property color tone: TaskPalette.priorityText(modelData[0])
                        objectName: "taskPriority-" + modelData[0]
                        implicitHeight: 26
                        implicitWidth: chipLabel.implicitWidth + 16
                        focusPolicy: Qt.StrongFocus
                        onClicked: page.model.setPriority(modelData[0])
                        background: Rectangle {
                            radius: 6
                            color: priorityChip.chosen && priorityChip.modelData[0] !== "low"
                                   ? Qt.rgba(priorityChip.tone.r, priorityChip.tone.g, priorityChip.tone.b, 0.1) : "transparent"
                            border.color: priorityChip.chosen ? (priorityChip.modelData[0] === "low" ? Theme.mutedForeground : priorityChip.tone)
                                                              : Theme.border
                        }
                        contentItem: Text {
                            id: chipLabel
                            text: priorityChip.modelData[1]
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.family: Theme.fontSans
                            font.pixelSize: 12
                            color: priorityChip.chosen ? (priorityChip.modelData[0] === "low" ? Theme.mutedForeground : priorityChip.tone)
                                                       : Theme.mutedForeground
                        }
                    }
                }
            }
        }

        ColumnLayout {
            visible: page.model.areas.count > 0
            spacing: 4
            SectionTitle { text: "Area" }
            Flow {
                Layout.fillWidth: true
                spacing: 4
                Repeater {
                    model: page.model.areas
                    delegate: ButtonBase {
                        id: areaChip
                        required property string id
                        required property string name
                        required property bool selected
                        objectName: "taskArea-" + id
                        implicitHeight: 24
                        implicitWidth: areaLabel.implicitWidth + 16
                        onClicked: page.model.toggleArea(areaChip.id)
                        background: Rectangle {
                            radius: 12
                            color: areaChip.selected ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.12) : "transparent"
                            border.color: areaChip.selected ? Theme.primary : Theme.border
                        }
                        contentItem: Text {
                            id: areaLabel
                            text: areaChip.name
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.family: Theme.fontSans
                            font.pixelSize: 12
                            color: areaChip.selected ? Theme.primary : Theme.mutedForeground
                        }
                    }
                }
            }
        }

        ColumnLayout {
            spacing: 4
            SectionTitle { text: "Assignee" }
            RowLayout {
                spacing: 8
                AvatarMark {
                    size: 24
                    initials: page.model.assigneeInitials
                    agent: page.model.assigneeIsAgent
                    empty: !page.model.assigned
                }
                ColumnLayout {
                    spacing: 0
                    Label {
                        objectName: "taskAssignee"
                        text: page.model.assigned ? page.model.assigneeName : "Unassigned"
                        muted: !page.model.assigned
                        font.pixelSize: 13
                    }
                    Label {
                        visible: text.length > 0
                        text: page.model.skillName
                        muted: true
                        font.pixelSize: 11
                    }
                }
            }
            ActionButton {
                objectName: "taskAssign"
                text: page.model.assigned ? "Reassign…" : "Assign…"
                variant: "ghost"
                implicitHeight: 26
                font.pixelSize: 12
                onClicked: assignDialog.openFor()
            }
        }

        ColumnLayout {
            visible: page.model.requiresReview
            spacing: 4
            SectionTitle { text: "Reviewer" }
            Label { text: page.model.reviewerName; font.pixelSize: 13 }
            Label { text: "Review required"; color: Theme.review; font.pixelSize: 11 }
        }

        ColumnLayout {
            spacing: 4
            SectionTitle { text: "Created" }
            Label { objectName: "taskCreated"; text: page.model.createdText; font.pixelSize: 13 }
        }

        ColumnLayout {
            visible: page.model.dependencies.count > 0
            spacing: 4
            SectionTitle { text: "Depends on" }
            Repeater {
                model: page.model.dependencies
                delegate: RowLayout {
                    id: dependency
                    required property string id
                    required property string name
                    required property string tone
                    spacing: 6
                    Rectangle { width: 8; height: 8; radius: 4; color: TaskPalette.statusDot(dependency.tone) }
                    LinkText {
                        text: dependency.name
                        plain: true
                        onActivated: page.navigateRequested("task", { taskId: dependency.id })
                    }
                }
            }
        }

        ColumnLayout {
            visible: page.model.isPersonal
            spacing: 6
            SectionTitle { text: "Move to Flow" }
            ActionButton {
                id: runChoice
                objectName: "moveRunChoice"
                property string runId: ""
                property string runLabel: "Select a flow…"
                variant: "outline"
                text: runLabel
                implicitHeight: 30
                font.pixelSize: 12
                Layout.fillWidth: true
                onClicked: runMenu.popup(runChoice, 0, runChoice.height + 4)
            }
            PopupMenu {
                id: runMenu
                Repeater {
                    model: page.model.runs
                    delegate: MenuEntry {
                        id: runEntry
                        required property string id
                        required property string name
                        objectName: "runEntry-" + id
                        text: name
                        onTriggered: {
                            runChoice.runId = runEntry.id
                            runChoice.runLabel = runEntry.name
                        }
                    }
                }
            }
            ActionButton {
                objectName: "moveTask"
                text: "Move Task"
                enabled: runChoice.runId.length > 0
                implicitHeight: 30
                font.pixelSize: 12
                onClicked: page.model.moveToRun(runChoice.runId)
            }
        }
    }

    AssignDialog {
        id: assignDialog
        stores: page.stores
        taskId: page.params.taskId ?? ""
    }
}
