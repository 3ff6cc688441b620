import QtQuick
import Tarnwick.Ui

// One area as a toggle chip, for a delegate of an AreaToggleModel.
Rectangle {
    id: chip
    required property int index
    required property string areaId
    required property string name
    required property color areaColor
    required property bool chosen
    signal toggled(int row)

    objectName: "areaToggle-" + areaId
    implicitWidth: label.implicitWidth + 24
    implicitHeight: 26
    radius: 13
    color: chosen ? Qt.rgba(areaColor.r, areaColor.g, areaColor.b, 0.18) : "transparent"
    border.color: chosen ? areaColor : Theme.border
    TapHandler { onTapped: chip.toggled(chip.index) }
    Row {
        anchors.centerIn: parent
        spacing: 5
        Rectangle { width: 7; height: 7; radius: 3.5; color: chip.areaColor; anchors.verticalCenter: parent.verticalCenter }
        Text {
            id: label
            text: chip.name
            font.family: Theme.fontSans
            font.pixelSize: 12
            color: Theme.foreground
        }
    }
}
