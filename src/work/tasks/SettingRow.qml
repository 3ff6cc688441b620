pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Work.Tasks

// One settings row of the new-task dialog: its name and value on a button that opens the row,
// and, while open, its list of choices (ChoiceRowModel rows; "group" rows are headings). A row
// with `extra` content (the due date's field) shows that above the list.
ColumnLayout {
    id: row
    required property string name
    property string value
    property string valueName: "settingValue-" + name // the value label's objectName
    property color valueColor: Theme.foreground
    property color dot: "transparent"
    property bool open: false
    property var options: null
    default property alias extra: extraHost.data
    signal toggled()
    signal chosen(string kind, string id)

    Layout.fillWidth: true
    spacing: 2

    ButtonBase {
        id: header
        objectName: "setting-" + row.name
        Layout.fillWidth: true
        implicitHeight: 30
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        onClicked: row.toggled()
        background: Rectangle {
            radius: 6
            color: header.hovered || row.open ? Theme.accent : "transparent"
        }
        contentItem: RowLayout {
            spacing: 8
            Label { Layout.leftMargin: 8; Layout.preferredWidth: 80; text: row.name; muted: true; font.pixelSize: 13 }
            Rectangle {
                visible: row.dot.a > 0
                width: 8; height: 8; radius: 4
                color: row.dot
            }
            Label {
                objectName: row.valueName
                Layout.fillWidth: true
                text: row.value
                color: row.valueColor
                font.pixelSize: 13
                elide: Text.ElideRight
            }
            Icon { Layout.rightMargin: 8; name: row.open ? "chevron-down" : "chevron-right"; size: 12; color: Theme.mutedForeground }
        }
    }

    ColumnLayout {
        id: extraHost
        visible: row.open && children.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: 96
    }

    ColumnLayout {
        visible: row.open && row.options !== null
        Layout.fillWidth: true
        Layout.leftMargin: 88
        spacing: 0
        Repeater {
            model: row.open ? row.options : null
            delegate: ButtonBase {
                id: option
                required property int index
                required property string kind
                required property string id
                required property string name
                required property string subtitle
                required property string tone
                required property bool selected
                readonly property bool heading: kind === "group"
                objectName: "option-" + row.name + "-" + index
                Layout.fillWidth: true
                implicitHeight: heading ? 22 : 28
                enabled: !heading
                hoverEnabled: true
                focusPolicy: heading ? Qt.NoFocus : Qt.StrongFocus
                onClicked: row.chosen(option.kind, option.id)
                background: Rectangle {
                    radius: 6
                    color: option.selected ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.1)
                         : option.hovered ? Theme.accent : "transparent"
                }
                contentItem: RowLayout {
                    spacing: 8
                    Rectangle {
                        Layout.leftMargin: 8
                        visible: option.tone.length > 0
                        width: 8; height: 8; radius: 4
                        color: option.kind === "priority" ? TaskPalette.dialogPriority(option.tone)
                                                          : TaskPalette.dialogStatus(option.tone)
                    }
                    Label {
                        Layout.leftMargin: option.tone.length > 0 ? 0 : 8
                        text: option.name
                        muted: option.heading
                        font.pixelSize: option.heading ? 11 : 13
                        font.weight: option.heading ? Font.DemiBold : Font.Normal
                    }
                    Label {
                        Layout.fillWidth: true
                        visible: text.length > 0
                        text: option.subtitle
                        muted: true
                        font.pixelSize: 11
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
