pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Work.Tasks

// "My tasks": the signed-in user's personal tasks on a board of five status columns, newest
// change first. Each column scrolls on its own and adds a task with its status.
Item {
    id: page
    required property Stores stores
    required property var params
    signal navigateRequested(string kind, var params)
    signal newTaskRequested(var presets)

    objectName: "personalTasksPage"
    implicitHeight: 480

    readonly property var columns: [
        ["backlog", "Backlog"], ["pending", "Pending"], ["in_progress", "In Progress"],
        ["review", "Review"], ["completed", "Completed"]
    ]

    RowLayout {
        anchors.fill: parent
        anchors.margins: 24
        anchors.topMargin: 8
        spacing: 12

        Repeater {
            model: page.columns
            delegate: Rectangle {
                id: column
                required property var modelData
                readonly property string status: modelData[0]
                objectName: "column-" + status
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                radius: Theme.radius + 2
                color: TaskPalette.columnTint(status)

                readonly property TaskListModel tasks: TaskListModel {
                    store: page.stores.tasks
                    personalOnly: true
                    // Nobody signed in: match no task rather than every one.
                    assigneeId: page.stores.workspaces.signedInUserId || "-"
                    status: column.status
                    newestFirst: true
                }

                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 8
                    spacing: 8

                    RowLayout {
                        Layout.leftMargin: 4
                        spacing: 6
                        Rectangle { width: 8; height: 8; radius: 4; color: TaskPalette.statusDot(column.status) }
                        Label { text: column.modelData[1]; font.pixelSize: 13; font.weight: Font.DemiBold }
                        Label {
                            objectName: "columnCount-" + column.status
                            text: cards.count
                            muted: true
                            font.pixelSize: 12
                        }
                    }

                    ListView {
                        id: cards
                        objectName: "cards-" + column.status
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        clip: true
                        spacing: 8
                        model: column.tasks
                        boundsBehavior: Flickable.StopAtBounds
                        delegate: TaskCard {
                            required property string id
                            width: cards.width
                            stores: page.stores
                            taskId: id
                            onStatusChangeRequested: status => model.changeStatus(status)
                            onOpenRequested: page.navigateRequested("task", { taskId: id })
                            // Sending a personal task on from here means choosing who takes it.
                            onDispatchRequested: {
                                assignDialog.taskId = id
                                assignDialog.openFor()
                            }
                        }
                        Label {
                            objectName: "nothingHere-" + column.status
                            visible: cards.count === 0
                            anchors.horizontalCenter: parent.horizontalCenter
                            y: 16
                            text: "Nothing here"
                            muted: true
                            font.pixelSize: 12
                        }
                    }

                    ActionButton {
                        objectName: "addTask-" + column.status
                        Layout.fillWidth: true
                        variant: "ghost"
                        iconName: "plus"
                        text: "Add task"
                        implicitHeight: 30
                        font.pixelSize: 12
                        onClicked: page.newTaskRequested({ defaultDestination: "personal", defaultStatus: column.status })
                    }
                }
            }
        }
    }

    AssignDialog {
        id: assignDialog
        stores: page.stores
        taskId: ""
    }
}
