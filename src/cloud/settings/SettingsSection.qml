import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui

// One section of the settings page: a heading, a one-line subtitle and its content below.
ColumnLayout {
    id: section
    property string heading
    property string subtitle
    default property alias content: body.data

    spacing: 12
    Layout.fillWidth: true

    Column {
        spacing: 2
        Label {
            text: section.heading
            font.pixelSize: 18
            font.weight: Font.DemiBold
        }
        Label {
            text: section.subtitle
            muted: true
        }
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: body.implicitHeight + 32
        radius: Theme.radius
        color: Theme.card
        border.color: Theme.border
        border.width: 1
        ColumnLayout {
            id: body
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 10
        }
    }
}
