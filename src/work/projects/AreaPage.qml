pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Work.Projects

// The page of one area (parameter `areaId`): its colour, name and description, the counts of
// its tasks and projects with a chip per project, and the board of its tasks.
Item {
    id: page
    required property Stores stores
    required property var params
    signal navigateRequested(string kind, var params)

    readonly property AreaPageModel model: AreaPageModel {
        stores: page.stores
        areaId: page.params.areaId ?? ""
    }

    objectName: "areaPage"
    implicitHeight: 640

    Label {
        objectName: "areaNotFound"
        visible: !page.model.found
        x: 24
        y: 24
        text: "Area not found."
        muted: true
    }

    ColumnLayout {
        visible: page.model.found
        anchors.fill: parent
        anchors.margins: 24
        anchors.topMargin: 8
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                implicitWidth: 40
                implicitHeight: 40
                radius: 10
                color: page.model.fillColor
                border.color: page.model.edgeColor
                Rectangle {
                    anchors.centerIn: parent
                    width: 12
                    height: 12
                    radius: 6
                    color: page.model.color
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    objectName: "areaName"
                    text: page.model.name
                    color: page.model.color
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                }
                Label {
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: page.model.description
                    muted: true
                    wrapMode: Text.Wrap
                }
            }
        }

        Flow {
            Layout.fillWidth: true
            spacing: 10
            Label {
                objectName: "areaActive"
                visible: text.length > 0
                text: page.model.activeText
                color: Theme.primary
                font.weight: Font.Medium
            }
            Label { objectName: "areaTaskCount"; text: page.model.taskCountText; muted: true }
            Label {
                objectName: "areaProjectCount"
                visible: text.length > 0
                text: page.model.projectCountText
                muted: true
            }
            Repeater {
                model: page.model.projects
                delegate: Rectangle {
                    id: chip
                    required property string key
                    required property string label
                    objectName: "areaProject-" + key
                    implicitWidth: chipLabel.implicitWidth + 20
                    implicitHeight: 24
                    radius: 12
                    color: chipHover.hovered ? page.model.edgeColor : page.model.fillColor
                    border.color: page.model.edgeColor
                    HoverHandler { id: chipHover }
                    TapHandler { onTapped: page.navigateRequested("project", { projectId: chip.key }) }
                    Label {
                        id: chipLabel
                        anchors.centerIn: parent
                        text: chip.label
                        color: page.model.color
                        font.pixelSize: 12
                    }
                }
            }
        }

        TaskBoard {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 420
            stores: page.stores
            areaId: page.model.areaId
            onOpenTask: taskId => page.navigateRequested("task", { taskId: taskId })
            onAddRequested: (status, title) => page.model.addTask(status, title)
        }
    }
}
