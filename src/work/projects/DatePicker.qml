pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Work.Projects

// A date field: a button with the date ("Mar 5, 2025") or the placeholder, a clear mark while a
// date is set, and a one-month calendar. `date` is "YYYY-MM-DD", or empty for none.
Item {
    id: picker
    property alias date: calendar.date
    property string placeholder: "Pick a date"
    signal picked(string date)

    implicitWidth: 220
    implicitHeight: 34

    DatePickerModel {
        id: calendar
    }

    ActionButton {
        id: button
        objectName: "datePickerButton"
        anchors.fill: parent
        variant: "outline"
        text: calendar.buttonText || picker.placeholder
        onClicked: popover.open()
    }

    IconButton {
        objectName: "clearDate"
        visible: calendar.date !== ""
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        size: 26
        iconSize: 12
        iconName: "x"
        tooltip: "Clear date"
        Accessible.name: "Clear date"
        onClicked: {
            calendar.pick("")
            picker.picked("")
        }
    }

    Popover {
        id: popover
        y: picker.height + 4
        contentItem: ColumnLayout {
            spacing: 6
            RowLayout {
                IconButton {
                    objectName: "previousMonth"
                    iconName: "chevron-left"
                    size: 26
                    onClicked: calendar.showMonth(-1)
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: calendar.monthTitle
                    font.weight: Font.DemiBold
                }
                IconButton {
                    objectName: "nextMonth"
                    iconName: "chevron-right"
                    size: 26
                    onClicked: calendar.showMonth(1)
                }
            }
            Grid {
                columns: 7
                spacing: 2
                Repeater {
                    model: ["Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"]
                    delegate: Label {
                        required property string modelData
                        width: 30
                        horizontalAlignment: Text.AlignHCenter
                        muted: true
                        font.pixelSize: 11
                        text: modelData
                    }
                }
                Repeater {
                    model: calendar
                    delegate: Rectangle {
                        id: cell
                        required property int day
                        required property string date
                        required property bool inMonth
                        required property bool selected
                        required property bool today
                        objectName: "day-" + date
                        width: 30
                        height: 28
                        radius: 6
                        color: selected ? Theme.primary : (hover.hovered ? Theme.muted : "transparent")
                        border.width: today && !selected ? 1 : 0
                        border.color: Theme.border
                        Label {
                            anchors.centerIn: parent
                            text: cell.day
                            font.pixelSize: 12
                            muted: !cell.inMonth
                            color: cell.selected ? Theme.primaryForeground : (cell.inMonth ? Theme.foreground : Theme.mutedForeground)
                        }
                        HoverHandler {
                            id: hover
                        }
                        TapHandler {
                            onTapped: {
                                calendar.pick(cell.date)
                                picker.picked(cell.date)
                                popover.close()
                            }
                        }
                    }
                }
            }
        }
    }
}
