pragma ComponentBehavior: Bound

import QtQuick
import Tarnwick.Ui
import Tarnwick.Office

// What one in-flight agent is doing, in its role's colour: the header with the dismiss button,
// the agent, its current task, its top skills and three buttons that only show the way.
Rectangle {
    id: panel
    required property color colour
    required property string header
    required property string initials
    required property string name
    required property string role
    required property string taskTitle
    required property string taskPath
    required property list<string> skillNames
    required property var skillLevels
    signal dismissRequested()

    function tint(a: real): color {
        return Qt.rgba(colour.r, colour.g, colour.b, a)
    }

    width: 280
    height: body.implicitHeight
    radius: 10
    color: OfficePalette.surface
    border.color: colour
    border.width: 1

    // The glow around the panel.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -4
        z: -1
        radius: 14
        color: "transparent"
        border.color: panel.tint(0.18)
        border.width: 4
    }

    Column {
        id: body
        width: parent.width

        Rectangle {
            width: parent.width
            height: 30
            radius: 10
            color: panel.tint(0.22)
            Rectangle { y: 20; width: parent.width; height: 10; color: panel.tint(0.22) }
            Text {
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                text: panel.header
                color: panel.colour
                font.family: Theme.fontMono
                font.pixelSize: 10
                font.letterSpacing: 1
                font.weight: Font.DemiBold
            }
            Rectangle {
                objectName: "dismissPanel"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                radius: 9
                color: closeArea.containsMouse ? OfficePalette.lineStrong : OfficePalette.raised
                Text {
                    anchors.centerIn: parent
                    text: "×"
                    color: OfficePalette.textSoft
                    font.pixelSize: 13
                }
                Accessible.role: Accessible.Button
                Accessible.name: "Dismiss activity panel"
                MouseArea {
                    id: closeArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: panel.dismissRequested()
                }
            }
        }

        Item { width: 1; height: 12 }

        Row {
            x: 12
            spacing: 12
            Rectangle {
                width: 68
                height: 80
                radius: 6
                color: panel.tint(0.14)
                border.color: panel.tint(0.5)
                Text {
                    anchors.centerIn: parent
                    text: panel.initials
                    color: panel.colour
                    font.family: Theme.fontDisplay
                    font.pixelSize: 22
                    font.weight: Font.Bold
                }
            }
            Column {
                width: 280 - 24 - 68 - 12
                spacing: 5
                Text {
                    width: parent.width
                    text: panel.name
                    elide: Text.ElideRight
                    color: OfficePalette.text
                    font.family: Theme.fontDisplay
                    font.pixelSize: 15
                    font.weight: Font.Bold
                }
                Text {
                    width: parent.width
                    text: panel.role
                    elide: Text.ElideRight
                    color: OfficePalette.textMuted
                    font.family: Theme.fontMono
                    font.pixelSize: 9
                    font.letterSpacing: 1
                }
                Rectangle {
                    width: chip.implicitWidth + 22
                    height: 18
                    radius: 9
                    color: Qt.rgba(OfficePalette.accent.r, OfficePalette.accent.g, OfficePalette.accent.b, 0.15)
                    border.color: OfficePalette.accent
                    Rectangle { x: 7; anchors.verticalCenter: parent.verticalCenter; width: 6; height: 6; radius: 3; color: OfficePalette.accentGlow }
                    Text {
                        id: chip
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Active"
                        color: OfficePalette.accentGlow
                        font.family: Theme.fontMono
                        font.pixelSize: 9
                    }
                }
                Rectangle {
                    width: parent.width
                    height: 4
                    radius: 2
                    color: OfficePalette.raised
                    Rectangle { width: parent.width * 0.72; height: 4; radius: 2; color: panel.colour }
                }
            }
        }

        Item { width: 1; height: 14 }

        Column {
            x: 12
            width: parent.width - 24
            spacing: 6
            Text {
                text: "CURRENT TASK"
                color: OfficePalette.textDim
                font.family: Theme.fontMono
                font.pixelSize: 9
                font.letterSpacing: 1
            }
            Text {
                objectName: "panelTaskTitle"
                width: parent.width
                text: panel.taskTitle
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: OfficePalette.text
                font.family: Theme.fontSans
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            Text {
                width: parent.width
                text: panel.taskPath
                elide: Text.ElideRight
                color: OfficePalette.textDim
                font.family: Theme.fontMono
                font.pixelSize: 9
            }
            Rectangle {
                width: parent.width
                height: 6
                radius: 3
                color: OfficePalette.raised
                Rectangle { width: parent.width * 0.5; height: 6; radius: 3; color: panel.colour }
            }
            Item {
                width: parent.width
                height: 12
                Text { text: "In progress"; color: OfficePalette.textMuted; font.family: Theme.fontMono; font.pixelSize: 9 }
                Text { anchors.right: parent.right; text: "Running…"; color: panel.colour; font.family: Theme.fontMono; font.pixelSize: 9 }
            }
        }

        Item { width: 1; height: panel.skillNames.length > 0 ? 14 : 0 }

        Column {
            x: 12
            width: parent.width - 24
            spacing: 6
            visible: panel.skillNames.length > 0
            Text {
                text: "TOP SKILLS"
                color: OfficePalette.textDim
                font.family: Theme.fontMono
                font.pixelSize: 9
                font.letterSpacing: 1
            }
            Repeater {
                model: panel.skillNames
                delegate: Item {
                    id: skill
                    required property string modelData
                    required property int index
                    readonly property int level: panel.skillLevels[index]
                    width: panel.width - 24
                    height: 14
                    Text {
                        id: skillName
                        width: 120
                        anchors.verticalCenter: parent.verticalCenter
                        text: "✦ " + skill.modelData
                        elide: Text.ElideRight
                        color: OfficePalette.textSoft
                        font.family: Theme.fontMono
                        font.pixelSize: 10
                    }
                    Text {
                        x: 124
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Lv " + skill.level
                        color: panel.colour
                        font.family: Theme.fontMono
                        font.pixelSize: 9
                    }
                    SegmentBar {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        level: skill.level
                        colour: panel.colour
                        emptyColour: OfficePalette.raised
                    }
                }
            }
        }

        Item { width: 1; height: 14 }

        Row {
            x: 12
            spacing: 6
            Repeater {
                model: ["Configure", "Vault", "Brief"]
                delegate: Rectangle {
                    id: button
                    required property string modelData
                    required property int index
                    readonly property bool highlighted: index === 2
                    width: (280 - 24 - 12) / 3
                    height: 26
                    radius: 6
                    color: highlighted ? panel.colour : OfficePalette.raised
                    border.color: highlighted ? panel.colour : OfficePalette.lineStrong
                    Text {
                        anchors.centerIn: parent
                        text: button.modelData
                        color: button.highlighted ? OfficePalette.background : OfficePalette.textSoft
                        font.family: Theme.fontSans
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                    }
                }
            }
        }

        Item { width: 1; height: 12 }
    }
}
