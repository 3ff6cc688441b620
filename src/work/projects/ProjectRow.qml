pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui

// One project in the list: area bar and tile, name and subtitle, area chips, status, flows and
// due date, with edit and delete marks on hover. Every colour comes from the model.
Rectangle {
    id: row
    required property int index
    required property string projectId
    required property string name
    required property string subtitle
    required property color areaColor
    required property var areaChips
    required property int moreAreas
    required property string statusLabel
    required property color statusColor
    required property color statusDotColor
    required property int flows
    required property string dueLabel
    required property color dueColor
    required property bool dueBold
    signal openRequested(string projectId)
    signal editRequested(string projectId)
    signal deleteRequested(string projectId, string name)

    objectName: "projectRow-" + projectId
    implicitHeight: 56
    color: hover.hovered ? Theme.muted : "transparent"

    HoverHandler {
        id: hover
    }
    TapHandler {
        onTapped: row.openRequested(row.projectId)
    }

    Rectangle {
        width: 3
        height: parent.height
        color: row.areaColor
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.border
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 8
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 3
            spacing: 10
            Rectangle {
                implicitWidth: 30
                implicitHeight: 30
                radius: 8
                color: Qt.rgba(row.areaColor.r, row.areaColor.g, row.areaColor.b, 0.12)
                Icon {
                    anchors.centerIn: parent
                    name: "folder"
                    color: row.areaColor
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    text: row.name
                    font.weight: Font.DemiBold
                }
                RowLayout {
                    spacing: 6
                    Label {
                        Layout.maximumWidth: 260
                        elide: Text.ElideRight
                        muted: true
                        font.pixelSize: 12
                        text: row.subtitle
                    }
                    Repeater {
                        model: row.areaChips
                        delegate: Chip {
                            required property var modelData
                            monospace: false
                            text: modelData.name
                            textColor: modelData.color
                        }
                    }
                    Chip {
                        objectName: "moreAreas"
                        visible: row.moreAreas > 0
                        monospace: false
                        text: "+" + row.moreAreas
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            spacing: 6
            Rectangle {
                implicitWidth: 8
                implicitHeight: 8
                radius: 4
                color: row.statusDotColor
            }
            Label {
                text: row.statusLabel
                color: row.statusColor
                font.pixelSize: 12
            }
        }
        Label {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            text: row.flows
            muted: true
        }
        Label {
            objectName: "due"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            text: row.dueLabel
            color: row.dueColor
            font.bold: row.dueBold
            font.pixelSize: 12
        }
        RowLayout {
            Layout.preferredWidth: 64
            opacity: hover.hovered ? 1 : 0
            IconButton {
                objectName: "editProject"
                iconName: "gear"
                size: 28
                tooltip: "Edit"
                onClicked: row.editRequested(row.projectId)
            }
            IconButton {
                objectName: "deleteProject"
                iconName: "x"
                size: 28
                tooltip: "Delete"
                onClicked: row.deleteRequested(row.projectId, row.name)
            }
        }
    }
}
