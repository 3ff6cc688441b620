pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui

// One person of the teammates page: initials, name and e-mail address, the areas that list
// them, the "Human" badge and their task count. A click opens their teammate page.
Rectangle {
    id: memberRow
    required property string userId
    required property string name
    required property string initials
    required property string email
    required property var areaNames
    required property var areaColors
    required property string taskCount
    signal chosen(string userId)

    objectName: "memberRow-" + userId
    implicitHeight: 56
    radius: Theme.radius
    color: memberHover.hovered ? Theme.muted : Theme.card
    border.color: Theme.border
    HoverHandler { id: memberHover }
    TapHandler { onTapped: memberRow.chosen(memberRow.userId) }
    RowLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 10
        Avatar { initials: memberRow.initials }
        ColumnLayout {
            spacing: 0
            Layout.preferredWidth: 220
            Label { objectName: "memberName"; text: memberRow.name; font.weight: Font.DemiBold; elide: Text.ElideRight; Layout.fillWidth: true }
            Label { text: memberRow.email; muted: true; font.pixelSize: 12; elide: Text.ElideRight; Layout.fillWidth: true }
        }
        Flow {
            Layout.fillWidth: true
            spacing: 4
            Repeater {
                model: memberRow.areaNames
                delegate: Chip {
                    required property string modelData
                    required property int index
                    text: modelData
                    monospace: false
                    textColor: memberRow.areaColors[index]
                }
            }
        }
        Badge { text: "Human" }
        Label {
            text: memberRow.taskCount
            muted: true
            font.pixelSize: 12
            Layout.preferredWidth: 90
            horizontalAlignment: Text.AlignRight
        }
    }
}
