pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Work.Tasks
import Tarnwick.Work.Projects

// The five status columns of a project's or an area's board, each with its task cards, "Nothing
// here" when empty and an inline "Add task" entry at the foot. Set `projectId` or `areaId`; the
// owner adds the typed task (`addRequested`) and opens a task (`openTask`).
RowLayout {
    id: board
    required property Stores stores
    property string projectId
    property string areaId
    signal openTask(string taskId)
    signal addRequested(string status, string title)

    objectName: "taskBoard"
    spacing: 10

    Repeater {
        model: [["backlog", "Backlog"], ["pending", "Pending"], ["in_progress", "In Progress"],
                ["review", "Review"], ["completed", "Completed"]]
        delegate: Rectangle {
            id: column
            required property var modelData
            readonly property string status: modelData[0]
            objectName: "boardColumn-" + status
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            radius: Theme.radius + 2
            color: TaskPalette.columnTint(status)

            readonly property BoardTaskListModel tasks: BoardTaskListModel {
                stores: board.stores
                projectId: board.projectId
                areaId: board.areaId
                status: column.status
            }

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 8
                spacing: 8
                RowLayout {
                    spacing: 6
                    Rectangle { implicitWidth: 8; implicitHeight: 8; radius: 4; color: TaskPalette.statusDot(column.status) }
                    Label { text: column.modelData[1]; font.pixelSize: 13; font.weight: Font.DemiBold }
                    Label { objectName: "boardCount-" + column.status; text: cards.count; muted: true; font.pixelSize: 12 }
                }
                ListView {
                    id: cards
                    objectName: "boardCards-" + column.status
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    spacing: 8
                    model: column.tasks
                    boundsBehavior: Flickable.StopAtBounds
                    interactive: contentHeight > height
                    delegate: TaskCard {
                        required property string id
                        width: cards.width
                        stores: board.stores
                        taskId: id
                        onStatusChangeRequested: status => model.changeStatus(status)
                        onOpenRequested: board.openTask(id)
                        onDispatchRequested: {
                            assignDialog.taskId = id
                            assignDialog.openFor()
                        }
                    }
                    Label {
                        visible: cards.count === 0
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 16
                        text: "Nothing here"
                        muted: true
                        font.pixelSize: 12
                    }
                }
                QuickAddEntry {
                    Layout.fillWidth: true
                    objectName: "quickAdd-" + column.status
                    onSubmitted: title => board.addRequested(column.status, title)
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
