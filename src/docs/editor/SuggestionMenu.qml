pragma ComponentBehavior: Bound

import QtQuick
import Tarnwick.Ui

// The list under the caret for the "/" menu and the "[" link picker: items come from the
// controller, grouped by their `group`; the keyboard stays in the editor.
Rectangle {
    id: menu
    required property var items
    required property int currentIndex
    signal chosen(int index)

    implicitWidth: 240
    implicitHeight: Math.min(list.contentHeight + 8, 320)
    radius: 8
    color: Theme.popover
    border.color: Theme.border

    ListView {
        id: list
        objectName: "suggestionList"
        anchors.fill: parent
        anchors.margins: 4
        clip: true
        model: menu.items
        currentIndex: menu.currentIndex
        section.property: "group"
        section.delegate: Text {
            required property string section
            text: section
            leftPadding: 8
            topPadding: 4
            font.pixelSize: 11
            color: Theme.mutedForeground
        }
        delegate: Rectangle {
            id: row
            required property string title
            required property int index
            width: ListView.view.width
            height: 28
            radius: 6
            readonly property bool selected: index === menu.currentIndex
            color: selected ? Theme.primary : (hover.hovered ? Theme.accent : "transparent")
            Text {
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 8
                text: row.title
                font.pixelSize: 13
                color: row.selected ? Theme.primaryForeground : Theme.foreground
            }
            HoverHandler { id: hover }
            TapHandler { onTapped: menu.chosen(row.index) }
        }
    }
}
