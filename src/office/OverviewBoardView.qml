pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Work.Tasks
import Tarnwick.Office

// The overview's board: the grouping switch and "Collapse all", then one lane per project or
// per area; or a line saying there is nothing to group. Cards open their task and send it on
// through the assign dialog.
ColumnLayout {
    id: view
    required property Stores stores
    required property OverviewBoardModel board
    signal navigateRequested(string kind, var params)
        spacing: 16

        Label {
            objectName: "noLanes"
            visible: view.board.noLanesText.length > 0
            Layout.fillWidth: true
            Layout.topMargin: 48
            horizontalAlignment: Text.AlignHCenter
            text: view.board.noLanesText
            muted: true
        }

        RowLayout {
            visible: view.board.noLanesText.length === 0
            spacing: 8
            Label { text: "Group by"; muted: true; font.pixelSize: 12 }
            Repeater {
                model: [["project", "Project"], ["area", "Area"]]
                delegate: ActionButton {
                    required property var modelData
                    objectName: "group-" + modelData[0]
                    text: modelData[1]
                    implicitHeight: 28
                    font.pixelSize: 12
                    variant: view.board.grouping === modelData[0] ? "primary" : "ghost"
                    onClicked: view.board.grouping = modelData[0]
                }
            }
            Rectangle { implicitWidth: 1; implicitHeight: 18; color: Theme.border }
            ActionButton {
                objectName: "collapseAll"
                text: view.board.collapseAllText
                variant: "ghost"
                implicitHeight: 28
                font.pixelSize: 12
                onClicked: view.board.toggleAll()
            }
        }

        Repeater {
            model: view.board.lanes
            delegate: BoardLane {
                Layout.fillWidth: true
                stores: view.stores
                board: view.board
                onOpenTask: taskId => view.navigateRequested("task", { taskId: taskId })
                onDispatchTask: taskId => {
                    assignDialog.taskId = taskId
                    assignDialog.openFor()
                }
            }
        }

    AssignDialog {
        id: assignDialog
        stores: view.stores
        taskId: ""
    }
}
