pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui

// One agent of the teammates page: initials, name and role, its first skills, its status badge
// and its task count. A click opens its teammate page.
Rectangle {
    id: agentRow
    required property string slug
    required property string name
    required property string job
    required property string initials
    required property var skillChips
    required property string moreSkills
    required property string statusLabel
    required property color badgeFill
    required property color badgeText
    required property color badgeBorder
    required property string taskCount
    signal chosen(string slug)

    objectName: "agentRow-" + slug
    implicitHeight: 56
    radius: Theme.radius
    color: agentHover.hovered ? Theme.muted : Theme.card
    border.color: Theme.border
    HoverHandler { id: agentHover }
    TapHandler { onTapped: agentRow.chosen(agentRow.slug) }
    RowLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 10
        Avatar { initials: agentRow.initials }
        ColumnLayout {
            spacing: 0
            Layout.preferredWidth: 220
            Label { text: agentRow.name; font.weight: Font.DemiBold; elide: Text.ElideRight; Layout.fillWidth: true }
            Label { text: agentRow.job; muted: true; font.pixelSize: 12; elide: Text.ElideRight; Layout.fillWidth: true }
        }
        Flow {
            Layout.fillWidth: true
            spacing: 4
            Repeater {
                model: agentRow.skillChips
                delegate: Chip {
                    required property string modelData
                    text: modelData
                    monospace: false
                }
            }
            Chip {
                visible: agentRow.moreSkills.length > 0
                text: agentRow.moreSkills
                monospace: false
            }
        }
        Badge {
            objectName: "agentStatus-" + agentRow.slug
            text: agentRow.statusLabel
            color: agentRow.badgeFill
            border.color: agentRow.badgeBorder
            textColor: agentRow.badgeText
        }
        Label {
            objectName: "agentTasks-" + agentRow.slug
            text: agentRow.taskCount
            muted: true
            font.pixelSize: 12
            Layout.preferredWidth: 90
            horizontalAlignment: Text.AlignRight
        }
    }
}
