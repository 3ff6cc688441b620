pragma ComponentBehavior: Bound

import QtQuick
import QtQml
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Work.Flows

// A labelled select over a ChipListModel: a button showing the chosen entry (or `placeholder`)
// that opens a menu of the entries; `chosen(key)` reports a pick. Menu rows are named
// "choice-{key}".
ColumnLayout {
    id: select
    property string label
    property string placeholder
    property ChipListModel choices
    signal chosen(string key)

    spacing: 6
    Label {
        visible: select.label.length > 0
        text: select.label
        font.weight: Font.Medium
    }
    ActionButton {
        id: button
        objectName: select.objectName + "-button"
        Layout.fillWidth: true
        variant: "outline"
        implicitHeight: 32
        text: select.choices && select.choices.chosenLabel.length > 0 ? select.choices.chosenLabel : select.placeholder
        onClicked: menu.popup(button, 0, button.height + 4)
    }
    PopupMenu {
        id: menu
        width: Math.max(button.width, implicitWidth)
        Instantiator {
            model: select.choices
            delegate: MenuEntry {
                required property string key
                required property string label
                objectName: "choice-" + key
                text: label
                onTriggered: select.chosen(key)
            }
            onObjectAdded: (index, object) => menu.insertItem(index, object as MenuEntry)
            onObjectRemoved: (index, object) => menu.removeItem(object as MenuEntry)
        }
    }
}
