pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Work.Flows

// A labelled row of choice chips over a ChipListModel; `chosen(key)` reports a click.
ColumnLayout {
    id: row
    property string label
    property ChipListModel choices
    signal chosen(string key)

    spacing: 6
    Label {
        visible: row.label.length > 0
        text: row.label
        font.weight: Font.Medium
    }
    Flow {
        Layout.fillWidth: true
        spacing: 6
        Repeater {
            model: row.choices
            delegate: AreaChip {
                onClicked: row.chosen(key)
            }
        }
    }
}
