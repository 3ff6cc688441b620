pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Layout
import Tarnwick.Palette

// The command palette: a query field over every record of the stores and the workspace's
// documents, grouped by kind. The layout loads it afresh at each opening; its rules live in
// CommandPaletteModel.
Item {
    id: palette
    objectName: "commandPalette"
    required property Stores stores
    required property NavigationModel navigation
    required property OverlayState overlays

    function close() {
        palette.overlays.paletteOpen = false
    }

    CommandPaletteModel {
        id: results
        objectName: "paletteModel"
        stores: palette.stores
        navigation: palette.navigation
        highlightColor: Theme.primary
        onItemOpened: palette.close()
    }

    // A press outside the dialog closes it.
    MouseArea {
        objectName: "paletteBackdrop"
        anchors.fill: parent
        onPressed: palette.close()
    }
    Rectangle {
        anchors.fill: parent
        color: Theme.dark ? "#66000000" : "#330F172A"
    }

    Rectangle {
        id: dialog
        objectName: "paletteDialog"
        width: 576
        x: Math.round((parent.width - width) / 2)
        y: Math.round(parent.height * 0.15)
        height: column.implicitHeight
        radius: Theme.radius + 4
        color: Theme.popover
        border.color: Theme.border
        clip: true

        // Presses inside the dialog stay inside.
        MouseArea {
            anchors.fill: parent
        }

        Column {
            id: column
            width: parent.width

            Item {
                width: parent.width
                height: 52
                Icon {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    name: "search"
                    size: 16
                    color: Theme.mutedForeground
                }
                TextField {
                    id: field
                    objectName: "paletteQuery"
                    x: 40
                    width: parent.width - x - trailing.width - 24
                    anchors.verticalCenter: parent.verticalCenter
                    placeholderText: "Search tasks, projects, flows, docs…"
                    placeholderTextColor: Theme.mutedForeground
                    color: Theme.foreground
                    font.family: Theme.fontSans
                    font.pixelSize: 15
                    background: null
                    text: results.query
                    onTextEdited: results.query = text
                    Keys.onDownPressed: results.moveDown()
                    Keys.onUpPressed: results.moveUp()
                    Keys.onReturnPressed: results.openActive()
                    Keys.onEnterPressed: results.openActive()
                    Keys.onEscapePressed: palette.close()
                }
                Item {
                    id: trailing
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: results.query.length > 0 ? clear.implicitWidth : escChip.width
                    height: 24
                    Text {
                        id: clear
                        objectName: "paletteClear"
                        visible: results.query.length > 0
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Clear"
                        font.family: Theme.fontSans
                        font.pixelSize: 12
                        color: Theme.mutedForeground
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: {
                                results.query = ""
                                field.forceActiveFocus()
                            }
                        }
                    }
                    Chip {
                        id: escChip
                        visible: results.query.length === 0
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Esc"
                    }
                }
            }
            Rectangle {
                width: parent.width
                height: 1
                color: Theme.border
            }

            ListView {
                id: list
                objectName: "paletteResults"
                width: parent.width
                height: Math.min(contentHeight, 420)
                visible: results.count > 0
                clip: true
                model: results
                currentIndex: results.activeIndex
                highlightFollowsCurrentItem: false
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                onCurrentIndexChanged: positionViewAtIndex(currentIndex, ListView.Contain)
                // A new query starts at the top, where its first result is.
                Connections {
                    target: results
                    function onQueryChanged() { list.positionViewAtBeginning() }
                }
                delegate: PaletteRow {
                    id: resultRow
                    width: list.width
                    active: resultRow.index === results.activeIndex
                    onHovered: results.activeIndex = resultRow.index
                    onChosen: results.openAt(resultRow.index)
                }
            }
            Text {
                objectName: "paletteEmpty"
                visible: results.count === 0
                width: parent.width
                height: 72
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                text: results.emptyText
                font.family: Theme.fontSans
                font.pixelSize: 13
                color: Theme.mutedForeground
            }

            Rectangle {
                width: parent.width
                height: 1
                color: Theme.border
            }
            Item {
                width: parent.width
                height: 36
                Row {
                    x: 16
                    spacing: 14
                    anchors.verticalCenter: parent.verticalCenter
                    Repeater {
                        model: [["↑↓", " navigate"], ["↵", " open"], ["Esc", " close"]]
                        Row {
                            required property var modelData
                            spacing: 2
                            Chip {
                                text: parent.modelData[0]
                            }
                            Text {
                                text: parent.modelData[1]
                                font.family: Theme.fontSans
                                font.pixelSize: 11
                                color: Theme.mutedForeground
                            }
                        }
                    }
                }
                Text {
                    objectName: "paletteCount"
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: results.countText
                    font.family: Theme.fontSans
                    font.pixelSize: 11
                    color: Theme.mutedForeground
                }
            }
        }
    }

    // The field takes the keyboard once the dialog has appeared.
    Timer {
        interval: 30
        running: true
        onTriggered: field.forceActiveFocus()
    }
}
