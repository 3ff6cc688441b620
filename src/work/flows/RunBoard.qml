pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Work.Tasks
import Tarnwick.Work.Flows

// A run's board: one column per status (cancelled has none) with its top-level task cards in
// order, "Nothing here" when empty and "Add task" at the foot.
RowLayout {
    id: board
    required property Stores stores
    required property string runId
    required property ChipListModel columns
    signal openTask(string taskId)
    signal addTask(string status)

    objectName: "runBoard"
    spacing: 10

    Repeater {
        model: board.columns
        delegate: Rectangle {
            id: column
            required property string key
            required property string label
            objectName: "column-" + key
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            implicitHeight: body.implicitHeight + 16
            radius: Theme.radius + 2
            color: TaskPalette.columnTint(key)

            readonly property TaskListModel tasks: TaskListModel {
                store: board.stores.tasks
                runId: board.runId
                status: column.key
            }

            ColumnLayout {
                id: body
                x: 8
                y: 8
                width: column.width - 16
                spacing: 8
                RowLayout {
                    spacing: 6
                    Rectangle { implicitWidth: 8; implicitHeight: 8; radius: 4; color: TaskPalette.statusDot(column.key) }
                    Label { text: column.label; font.pixelSize: 13; font.weight: Font.DemiBold }
                    Label { objectName: "columnCount-" + column.key; text: cards.count; muted: true; font.pixelSize: 12 }
                }
                Repeater {
                    id: cards
                    model: column.tasks
                    delegate: TaskCard {
                        required property string id
                        Layout.fillWidth: true
                        stores: board.stores
                        taskId: id
                        onStatusChangeRequested: status => model.changeStatus(status)
                        onOpenRequested: board.openTask(id)
                        onDispatchRequested: {
                            assignDialog.taskId = id
                            assignDialog.openFor()
                        }
                    }
                }
                Label {
                    objectName: "nothingHere-" + column.key
                    visible: cards.count === 0
                    Layout.alignment: Qt.AlignHCenter
                    text: "Nothing here"
                    muted: true
                    font.pixelSize: 12
                }
                ActionButton {
                    objectName: "addTask-" + column.key
                    Layout.fillWidth: true
                    variant: "ghost"
                    iconName: "plus"
                    text: "Add task"
                    implicitHeight: 30
                    font.pixelSize: 12
                    onClicked: board.addTask(column.key)
                }
            }
        }
    }

    AssignDialog {
        id: assignDialog
        stores: board.stores
        taskId: ""
    }
}
