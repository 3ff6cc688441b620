pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Tarnwick.Ui
import Tarnwick.Layout
import Tarnwick.Palette

// The keyboard shortcut sheet: every shortcut by group, filtered as the user types. The layout
// loads it afresh at each opening; the rows and the filter live in ShortcutSheetModel.
Item {
    id: sheet
    objectName: "shortcutSheet"
    required property OverlayState overlays

    function close() {
        sheet.overlays.shortcutSheetOpen = false
    }

    ShortcutSheetModel {
        id: shortcuts
        objectName: "shortcutModel"
    }

    // Escape closes the sheet wherever the focus is inside it.
    Keys.onEscapePressed: sheet.close()

    // The dimmed, blurred-looking backdrop; a press on it closes the sheet.
    Rectangle {
        objectName: "sheetBackdrop"
        anchors.fill: parent
        color: Theme.dark ? "#99000000" : "#660F172A"
        MouseArea {
            anchors.fill: parent
            onPressed: sheet.close()
        }
    }

    Rectangle {
        id: panel
        objectName: "sheetPanel"
        width: 512
        anchors.centerIn: parent
        height: column.implicitHeight
        radius: Theme.radius + 4
        color: Theme.popover
        border.color: Theme.border
        clip: true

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
                    objectName: "sheetFilter"
                    x: 40
                    width: parent.width - x - closeButton.width - 24
                    anchors.verticalCenter: parent.verticalCenter
                    placeholderText: "Filter shortcuts…"
                    placeholderTextColor: Theme.mutedForeground
                    color: Theme.foreground
                    font.family: Theme.fontSans
                    font.pixelSize: 14
                    background: null
                    onTextEdited: shortcuts.filter = text
                    Keys.onEscapePressed: sheet.close()
                }
                IconButton {
                    id: closeButton
                    objectName: "sheetClose"
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "x"
                    tooltip: "Close"
                    onClicked: sheet.close()
                }
            }
            Rectangle {
                width: parent.width
                height: 1
                color: Theme.border
            }

            ListView {
                id: list
                objectName: "sheetRows"
                width: parent.width
                height: Math.min(contentHeight + 12, sheet.height * 0.6)
                visible: shortcuts.count > 0
                clip: true
                topMargin: 6
                bottomMargin: 6
                model: shortcuts
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                delegate: ShortcutSheetRow {
                    width: list.width
                }
            }
            Text {
                objectName: "sheetEmpty"
                visible: shortcuts.count === 0
                width: parent.width
                height: 72
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                text: shortcuts.emptyText
                font.family: Theme.fontSans
                font.pixelSize: 13
                color: Theme.mutedForeground
            }

            Rectangle {
                width: parent.width
                height: 1
                color: Theme.border
            }
            Row {
                x: 16
                height: 36
                spacing: 14
                Repeater {
                    model: [["↑↓", " navigate"], ["Esc", " close"]]
                    Row {
                        required property var modelData
                        spacing: 2
                        anchors.verticalCenter: parent.verticalCenter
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
        }
    }

    Timer {
        interval: 30
        running: true
        onTriggered: field.forceActiveFocus()
    }
}
