pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Work.Tasks
import Tarnwick.Work.Flows

// A run's board: one column per status (cancelled has none) with its top-level task cards in
// order, "Nothing here" when empty and "Add task" at the foot. Each column scrolls on its own and
// makes only the cards in view, so a run of a thousand tasks opens as fast as a small one.
RowLayout {
    id: board
    required property Stores stores
    required property string runId
    required property ChipListModel columns
    // False while another view of the run is shown: no rows are made then.
    property bool shown: true
    signal openTask(string taskId)
    signal addTask(string status)

    objectName: "runBoard"
    spacing: 10
    Layout.preferredHeight: 680

    Repeater {
        model: board.shown ? board.columns : null
        delegate: Rectangle {
            id: column
            required property string key
            required property string label
            objectName: "column-" + key
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            radius: Theme.radius + 2
            color: TaskPalette.columnTint(key)

            readonly property TaskListModel tasks: TaskListModel {
                store: board.stores.tasks
                runId: board.runId
                status: column.key
            }

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 8
                spacing: 8
                RowLayout {
                    spacing: 6
                    Rectangle { implicitWidth: 8; implicitHeight: 8; radius: 4; color: TaskPalette.statusDot(column.key) }
                    Label { text: column.label; font.pixelSize: 13; font.weight: Font.DemiBold }
                    Label { objectName: "columnCount-" + column.key; text: cards.count; muted: true; font.pixelSize: 12 }
                }
                ListView {
                    id: cards
                    objectName: "cards-" + column.key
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
                        objectName: "nothingHere-" + column.key
                        visible: cards.count === 0
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 16
                        text: "Nothing here"
                        muted: true
                        font.pixelSize: 12
                    }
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
