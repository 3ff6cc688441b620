pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Work.Projects

// The projects timeline: a fixed name column beside a drawing that scrolls sideways, with the
// month header, one bar per project and the "Today" line. All geometry comes from the model.
Item {
    id: timeline
    required property Stores stores
    property bool personal: false
    signal openRequested(string projectId)
    signal editRequested(string projectId)
    signal deleteRequested(string projectId, string name)

    objectName: "projectTimeline"
        readonly property alias scrollX: drawing.contentX

    // Built the first time the timeline is shown, not while the page shows its list.
    property bool shown: false
    onVisibleChanged: if (visible) shown = true
    Component.onCompleted: if (visible) shown = true

    readonly property ProjectTimelineModel rowsModel: ProjectTimelineModel {
        stores: timeline.shown ? timeline.stores : null
        personal: timeline.personal
        accentColor: Theme.primary
        mutedColor: Theme.mutedForeground
    }

    // Rows are made only while on screen: the name column follows the drawing's vertical scroll.
    Row {
        anchors.fill: parent

            // The name column.
            Column {
                width: timeline.rowsModel.nameColumnWidth
                height: parent.height
                Item {
                    width: parent.width
                    height: timeline.rowsModel.headerHeight
                }
                ListView {
                    id: names
                    width: parent.width
                    height: parent.height - timeline.rowsModel.headerHeight
                    interactive: false
                    clip: true
                    contentY: rowsList.contentY
                    model: timeline.rowsModel
                    delegate: Rectangle {
                        id: nameCell
                        required property string projectId
                        required property string name
                        required property string statusLabel
                        required property color statusColor
                        required property color areaColor
                        width: timeline.rowsModel.nameColumnWidth
                        height: timeline.rowsModel.rowHeight
                        color: nameHover.hovered ? Theme.muted : "transparent"
                        HoverHandler {
                            id: nameHover
                        }
                        TapHandler {
                            onTapped: timeline.openRequested(nameCell.projectId)
                        }
                        Rectangle {
                            width: 3
                            height: parent.height
                            color: nameCell.areaColor
                        }
                        ColumnLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 12
                            anchors.rightMargin: 64
                            spacing: 0
                            Item { Layout.fillHeight: true }
                            Label {
                                Layout.fillWidth: true
                                elide: Text.ElideRight
                                text: nameCell.name
                                font.weight: Font.DemiBold
                                font.pixelSize: 13
                            }
                            Label {
                                text: nameCell.statusLabel
                                color: nameCell.statusColor
                                font.pixelSize: 11
                            }
                            Item { Layout.fillHeight: true }
                        }
                        Row {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            opacity: nameHover.hovered ? 1 : 0
                            IconButton {
                                iconName: "gear"
                                size: 26
                                onClicked: timeline.editRequested(nameCell.projectId)
                            }
                            IconButton {
                                iconName: "x"
                                size: 26
                                onClicked: timeline.deleteRequested(nameCell.projectId, nameCell.name)
                            }
                        }
                    }
                }
            }

            // The drawing.
            Flickable {
                id: drawing
                objectName: "timelineDrawing"
                width: parent.width - timeline.rowsModel.nameColumnWidth
                height: parent.height
                contentWidth: timeline.rowsModel.contentWidth
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                // The first time the timeline is shown, "Today" is brought near the left edge.
                property bool scrolled: false
                function scrollToToday() {
                    if (scrolled || !timeline.visible || width <= 0)
                        return
                    contentX = Math.min(timeline.rowsModel.initialScrollX, Math.max(0, contentWidth - width))
                    scrolled = true
                }
                onWidthChanged: scrollToToday()
                Connections {
                    target: timeline
                    function onVisibleChanged() { drawing.scrollToToday() }
                }

                Repeater {
                    model: timeline.rowsModel.months
                    delegate: Rectangle {
                        id: monthCell
                        required property int monthX
                        required property int monthWidth
                        required property string label
                        required property bool current
                        x: monthX
                        width: monthWidth
                        height: drawing.height
                        color: current ? Theme.muted : "transparent"
                        border.width: 0
                        Rectangle {
                            width: 1
                            height: parent.height
                            color: Theme.border
                        }
                        Label {
                            x: 8
                            height: timeline.rowsModel.headerHeight
                            verticalAlignment: Text.AlignVCenter
                            text: monthCell.label
                            muted: !monthCell.current
                            font.pixelSize: 12
                        }
                    }
                }

                ListView {
                    id: rowsList
                    y: timeline.rowsModel.headerHeight
                    width: timeline.rowsModel.contentWidth
                    height: drawing.height - timeline.rowsModel.headerHeight
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    model: timeline.rowsModel
                        delegate: Item {
                            id: barRow
                            required property string projectId
                            required property bool hasBar
                            required property int barX
                            required property int barWidth
                            required property int barY
                            required property color barColor
                            required property color barFillColor
                            required property color barDoneColor
                            required property int doneWidth
                            required property string barLabel
                            required property string toolTip
                            required property bool clippedStart
                            required property bool clippedEnd
                            width: timeline.rowsModel.contentWidth
                            height: timeline.rowsModel.rowHeight
                            Rectangle {
                                anchors.bottom: parent.bottom
                                width: parent.width
                                height: 1
                                color: Theme.border
                            }
                            TapHandler {
                                onTapped: timeline.openRequested(barRow.projectId)
                            }
                            // No drawable span: a dashed line across the row.
                            Shape {
                                visible: !barRow.hasBar
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width
                                height: 1
                                ShapePath {
                                    strokeColor: Theme.border
                                    strokeWidth: 1
                                    strokeStyle: ShapePath.DashLine
                                    dashPattern: [6, 6]
                                    startX: 0
                                    startY: 0
                                    PathLine {
                                        x: barRow.width
                                        y: 0
                                    }
                                }
                            }
                            Rectangle {
                                objectName: "bar-" + barRow.projectId
                                visible: barRow.hasBar
                                x: barRow.barX
                                y: barRow.barY
                                width: barRow.barWidth
                                height: timeline.rowsModel.barHeight
                                radius: 4
                                color: barRow.barFillColor
                                border.color: barRow.barColor
                                border.width: 1
                                clip: true
                                Rectangle {
                                    width: barRow.doneWidth
                                    height: parent.height
                                    color: barRow.barDoneColor
                                }
                                Label {
                                    anchors.fill: parent
                                    anchors.leftMargin: barRow.clippedStart ? 14 : 6
                                    anchors.rightMargin: barRow.clippedEnd ? 14 : 6
                                    verticalAlignment: Text.AlignVCenter
                                    elide: Text.ElideRight
                                    font.pixelSize: 11
                                    text: barRow.barLabel
                                }
                                Label {
                                    visible: barRow.clippedStart
                                    anchors.left: parent.left
                                    anchors.leftMargin: 3
                                    anchors.verticalCenter: parent.verticalCenter
                                    font.pixelSize: 9
                                    text: "◀"
                                }
                                Label {
                                    visible: barRow.clippedEnd
                                    anchors.right: parent.right
                                    anchors.rightMargin: 3
                                    anchors.verticalCenter: parent.verticalCenter
                                    font.pixelSize: 9
                                    text: "▶"
                                }
                                HoverHandler {
                                    id: barHover
                                }
                                ThemedToolTip {
                                    visible: barHover.hovered
                                    text: barRow.toolTip
                                }
                            }
                        }
                }

                Rectangle {
                    objectName: "todayLine"
                    x: timeline.rowsModel.todayX
                    width: 1
                    height: drawing.height
                    color: Theme.primary
                    Label {
                        x: 4
                        y: 2
                        text: "Today"
                        color: Theme.primary
                        font.pixelSize: 10
                    }
                }
            }
        }
}
