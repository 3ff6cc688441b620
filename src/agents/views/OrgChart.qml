pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Agents

// The org chart grid: a header per department, a row per seniority level with its label written
// vertically, one agent or an empty placeholder per cell.
GridLayout {
    id: chart
    required property OrgChartModel model
    signal agentChosen(string slug)

    columns: chart.model.columns
    columnSpacing: 6
    rowSpacing: 6

    Repeater {
        model: chart.model
        delegate: Item {
            id: cell
            required property int index
            required property string kind
            required property string text
            required property string initial
            required property string roleWord
            required property string firstSkill
            required property string slug
            required property color cellTint
            required property color dot
            required property color headerTint
            required property color headerText
            required property color headerBorder
            objectName: kind === "agent" ? "orgCell-" + slug : kind + "-" + index
            Layout.fillWidth: kind !== "corner" && kind !== "level"
            Layout.preferredWidth: kind === "corner" || kind === "level" ? 28 : 120
            Layout.preferredHeight: kind === "header" || kind === "corner" ? 34 : 92

            // Each part is a repeater of one or none, so a cell makes only the part of its kind.
            // Department header.
            Repeater {
                model: cell.kind === "header" ? 1 : 0
                delegate: Rectangle {
                    width: cell.width
                    height: cell.height
                    radius: Theme.radius
                    color: cell.headerTint
                    border.color: cell.headerBorder
                    Row {
                        anchors.centerIn: parent
                        spacing: 6
                        Rectangle { width: 8; height: 8; radius: 4; color: cell.dot; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            text: cell.text
                            font.family: Theme.fontSans
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: cell.headerText
                        }
                    }
                }
            }
            // Seniority label, written vertically.
            Repeater {
                model: cell.kind === "level" ? 1 : 0
                delegate: Text {
                    x: (cell.width - width) / 2
                    y: (cell.height - height) / 2
                    rotation: -90
                    text: cell.text
                    font.family: Theme.fontSans
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: Theme.mutedForeground
                }
            }
            // An agent.
            Repeater {
                model: cell.kind === "agent" ? 1 : 0
                delegate: Rectangle {
                    width: cell.width
                    height: cell.height
                    radius: Theme.radius
                    color: agentHover.hovered ? Qt.darker(cell.cellTint, 1.05) : cell.cellTint
                    border.color: agentHover.hovered ? cell.headerBorder : Theme.border
                    HoverHandler { id: agentHover }
                    TapHandler { onTapped: chart.agentChosen(cell.slug) }
                    Column {
                        anchors.fill: parent
                        anchors.margins: 8
                        spacing: 3
                        Row {
                            spacing: 6
                            Rectangle {
                                width: 22; height: 22; radius: 5
                                color: cell.headerTint
                                border.color: cell.headerBorder
                                Text {
                                    anchors.centerIn: parent
                                    text: cell.initial
                                    font.family: Theme.fontSans
                                    font.pixelSize: 11
                                    font.weight: Font.Bold
                                    color: cell.headerText
                                }
                            }
                            Icon { name: "check"; size: 12; color: cell.dot; anchors.verticalCenter: parent.verticalCenter }
                        }
                        Text {
                            width: parent.width
                            text: cell.text
                            elide: Text.ElideRight
                            font.family: Theme.fontSans
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: Theme.foreground
                        }
                        Text {
                            width: parent.width
                            text: cell.roleWord
                            elide: Text.ElideRight
                            font.family: Theme.fontSans
                            font.pixelSize: 11
                            color: Theme.mutedForeground
                        }
                        Text {
                            width: parent.width
                            visible: cell.firstSkill.length > 0
                            text: cell.firstSkill
                            elide: Text.ElideRight
                            font.family: Theme.fontSans
                            font.pixelSize: 10
                            color: cell.headerText
                        }
                    }
                }
            }
            // An empty cell.
            Repeater {
                model: cell.kind === "empty" ? 1 : 0
                delegate: Rectangle {
                    width: cell.width
                    height: cell.height
                    radius: Theme.radius
                    color: "transparent"
                    border.color: Theme.border
                    opacity: 0.6
                }
            }
        }
    }
}
