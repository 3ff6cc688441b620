import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui

// One area as a choice chip: its colour dot and name, filled while chosen. A delegate of a
// ChipListModel (roles key, label, dotColor, chosen); the owner handles `clicked`.
Rectangle {
    id: chip
    required property string key
    required property string label
    required property string dotColor
    required property bool chosen
    signal clicked()

    objectName: "areaChip-" + key
    implicitWidth: row.implicitWidth + 16
    implicitHeight: 26
    radius: 13
    color: chosen ? Theme.accent : "transparent"
    border.color: chosen ? Theme.primary : Theme.border

    TapHandler { onTapped: chip.clicked() }
    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Rectangle {
            implicitWidth: 8
            implicitHeight: 8
            radius: 4
            color: chip.dotColor.length > 0 ? chip.dotColor : Theme.mutedForeground
        }
        Label { text: chip.label; font.pixelSize: 12 }
    }
}
