pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Work.Tasks
import Tarnwick.Office

// One lane of the overview board: a header that collapses or opens it, then either five status
// columns of task cards side by side (scrolling sideways when narrow) or, collapsed, one line of
// counts per status that has tasks.
ColumnLayout {
    id: lane
    required property Stores stores
    required property OverviewBoardModel board
    required property string laneId
    required property string label
    required property bool collapsed
    required property string activeText
    required property string countText
    required property var statusCounts
    required property int taskCount
    signal openTask(string taskId)
    signal dispatchTask(string taskId)

    objectName: "lane-" + laneId
    spacing: 10

    ButtonBase {
        id: header
        objectName: "laneHeader-" + lane.laneId
        Layout.fillWidth: true
        implicitHeight: 28
        onClicked: lane.board.toggleLane(lane.laneId)
        contentItem: RowLayout {
            spacing: 8
            Icon {
                name: lane.collapsed ? "chevron-right" : "chevron-down"
                size: 16
                color: Theme.mutedForeground
            }
            Label {
                text: lane.label
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.border
            }
            Label {
                objectName: "laneActive"
                visible: text.length > 0
                text: lane.activeText
                color: Theme.primary
                font.pixelSize: 12
                font.weight: Font.Medium
            }
            Label {
                objectName: "laneCount"
                text: lane.countText
                muted: true
                font.pixelSize: 12
            }
        }
    }

    // Collapsed: a dot, the label and the count of each status that has tasks.
    Row {
        objectName: "laneSummary"
        visible: lane.collapsed && lane.taskCount > 0
        Layout.leftMargin: 24
        spacing: 16
        Repeater {
            model: lane.board.statuses
            delegate: Row {
                id: summary
                required property string modelData
                required property int index
                readonly property int count: lane.statusCounts[index]
                visible: count > 0
                spacing: 6
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 8
                    height: 8
                    radius: 4
                    color: TaskPalette.statusDot(summary.modelData)
                }
                Label {
                    text: lane.board.statusLabels[summary.index] + " " + summary.count
                    muted: true
                    font.pixelSize: 12
                }
            }
        }
    }

    Flickable {
        visible: !lane.collapsed
        Layout.fillWidth: true
        Layout.preferredHeight: columns.implicitHeight
        contentWidth: columns.implicitWidth
        contentHeight: columns.implicitHeight
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width
        clip: true

        Row {
            id: columns
            spacing: 10
            Repeater {
                model: lane.collapsed ? [] : lane.board.statuses
                delegate: Rectangle {
                    id: column
                    required property string modelData
                    required property int index
                    readonly property LaneTaskModel tasks: LaneTaskModel {
                        board: lane.board
                        laneId: lane.laneId
                        status: column.modelData
                    }
                    objectName: "laneColumn-" + lane.laneId + "-" + modelData
                    width: 272
                    height: Math.max(columns.tallest, cards.implicitHeight + 52)
                    radius: Theme.radius + 2
                    color: TaskPalette.columnTint(modelData)

                    Component.onCompleted: columns.tallest = Math.max(columns.tallest, cards.implicitHeight + 52)
                    Connections {
                        target: cards
                        function onImplicitHeightChanged() {
                            columns.tallest = Math.max(columns.tallest, cards.implicitHeight + 52)
                        }
                    }

                    RowLayout {
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 6
                        Rectangle { implicitWidth: 8; implicitHeight: 8; radius: 4; color: TaskPalette.statusDot(column.modelData) }
                        Label { text: lane.board.statusLabels[column.index]; font.pixelSize: 13; font.weight: Font.DemiBold }
                        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.border }
                        Label {
                            objectName: "columnCount-" + lane.laneId + "-" + column.modelData
                            text: column.tasks.count
                            muted: true
                            font.pixelSize: 12
                        }
                    }
                    Column {
                        id: cards
                        x: 8
                        y: 40
                        width: parent.width - 16
                        spacing: 8
                        Repeater {
                            model: column.tasks
                            delegate: TaskCard {
                                required property string id
                                width: cards.width
                                stores: lane.stores
                                taskId: id
                                onStatusChangeRequested: status => model.changeStatus(status)
                                onOpenRequested: lane.openTask(id)
                                onDispatchRequested: lane.dispatchTask(id)
                            }
                        }
                        Label {
                            objectName: "nothingHere"
                            visible: column.tasks.count === 0
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            topPadding: 8
                            text: "Nothing here"
                            muted: true
                            font.pixelSize: 12
                        }
                    }
                }
            }
            property real tallest: 0
        }
    }
}
