pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Work.Tasks
import Tarnwick.Work.Flows

// A run's list: the board's status groups in the same order, only the non-empty ones, each as
// compact task rows followed by "Add task"; with no tasks at all an invitation to add the first.
ColumnLayout {
    id: list
    required property Stores stores
    required property string runId
    required property ChipListModel columns
    required property int taskCount
    // False while another view of the run is shown: no rows are made then.
    property bool shown: true
    signal openTask(string taskId)
    signal addTask(string status)

    objectName: "runList"
    spacing: 12

    ColumnLayout {
        visible: list.taskCount === 0
        Label { text: "No tasks yet."; muted: true }
        ActionButton {
            objectName: "addFirstTask"
            text: "Add the first task"
            variant: "ghost"
            onClicked: list.addTask("pending")
        }
    }
    Repeater {
        model: list.shown ? list.columns : null
        delegate: ColumnLayout {
            id: group
            required property string key
            required property string label
            objectName: "group-" + key
            Layout.fillWidth: true
            visible: rows.count > 0
            spacing: 4
            readonly property TaskListModel tasks: TaskListModel {
                store: list.stores.tasks
                runId: list.runId
                status: group.key
            }
            RowLayout {
                spacing: 6
                Rectangle { implicitWidth: 8; implicitHeight: 8; radius: 4; color: TaskPalette.statusDot(group.key) }
                Label { text: group.label; font.weight: Font.DemiBold }
                Label { text: rows.count; muted: true }
            }
            Repeater {
                id: rows
                model: group.tasks
                delegate: TaskRow {
                    required property string id
                    Layout.fillWidth: true
                    stores: list.stores
                    taskId: id
                    showAssignee: true
                    onOpenRequested: list.openTask(id)
                }
            }
            ActionButton {
                objectName: "listAddTask-" + group.key
                text: "Add task"
                variant: "ghost"
                iconName: "plus"
                implicitHeight: 28
                onClicked: list.addTask(group.key)
            }
        }
    }
}
