pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Docs.Context

// One group of the context picker: a title with its subtitle and switch, and, unfolded with the
// chevron, its files with check boxes and token labels.
ColumnLayout {
    id: group
    required property string name // for object names: "business", "project"
    required property string title
    required property string subtitle
    required property bool on
    required property bool unfolds
    required property ContextRowModel rows
    property string emptyText: ""
    property bool open: false
    signal switched(bool on)
    signal toggled(string path)

    spacing: 4

    RowLayout {
        Layout.fillWidth: true
        spacing: 6
        IconButton {
            objectName: "chevron-" + group.name
            visible: group.unfolds
            size: 20
            iconSize: 12
            iconName: group.open ? "chevron-down" : "chevron-right"
            onClicked: group.open = !group.open
        }
        ColumnLayout {
            spacing: 0
            Label { text: group.title; font.pixelSize: 13; font.weight: Font.DemiBold }
            Label {
                objectName: "subtitle-" + group.name
                text: group.subtitle
                muted: true
                font.pixelSize: 11
            }
        }
        Item { Layout.fillWidth: true }
        GroupSwitch {
            objectName: "switch-" + group.name
            checked: group.on
            onToggled: group.switched(checked)
        }
    }

    Label {
        objectName: "empty-" + group.name
        visible: group.open && group.rows.count === 0 && group.emptyText.length > 0
        Layout.leftMargin: 26
        text: group.emptyText
        muted: true
        font.pixelSize: 12
    }

    Repeater {
        model: group.open ? group.rows : null
        delegate: Rectangle {
            id: row
            required property string path
            required property string label
            required property string detail
            required property bool checked
            objectName: "file-" + path
            Layout.fillWidth: true
            Layout.leftMargin: 26
            implicitHeight: 26
            radius: Theme.radius
            color: area.containsMouse ? Theme.accent : "transparent"
            opacity: group.on ? 1 : 0.5
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 6
                anchors.rightMargin: 6
                spacing: 8
                TickBox { ticked: row.checked }
                Label { Layout.fillWidth: true; text: row.label; font.pixelSize: 12; elide: Text.ElideRight }
                Label { text: row.detail; muted: true; font.pixelSize: 11; font.family: Theme.fontMono }
            }
            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                onClicked: group.toggled(row.path)
            }
        }
    }
}
