pragma ComponentBehavior: Bound

import QtQuick
import Tarnwick.Ui

// The list under the caret for the "/" menu and the "[" link picker: items come from the
// controller, grouped by their `group`; the keyboard stays in the editor.
Rectangle {
    id: menu
    required property var items
    required property int currentIndex
    property bool dark: Theme.dark
    signal chosen(int index)

    implicitWidth: 240
    implicitHeight: Math.min(list.contentHeight + 8, 320)
    radius: 8
    color: dark ? "#263245" : "#FAF8F4"
    border.color: dark ? "#374B63" : "#E2DAD0"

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
            color: menu.dark ? "#94A3B8" : "#64748B"
        }
        delegate: Rectangle {
            id: row
            required property var modelData
            required property int index
            width: ListView.view.width
            height: 28
            radius: 6
            readonly property bool selected: index === menu.currentIndex
            color: selected ? (menu.dark ? "#34D399" : "#059669") : (hover.hovered ? (menu.dark ? "#374B63" : "#F0EBE3") : "transparent")
            Text {
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 8
                text: row.modelData.title
                font.pixelSize: 13
                color: row.selected ? (menu.dark ? "#0f172a" : "#ffffff") : (menu.dark ? "#FAF8F4" : "#334155")
            }
            HoverHandler { id: hover }
            TapHandler { onTapped: menu.chosen(row.index) }
        }
    }
}
