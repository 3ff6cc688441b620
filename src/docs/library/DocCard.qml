pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui

// A document in the library: its title (two lines at most), preview (four at most), how long
// ago it changed and its first two tags. A click opens it.
Rectangle {
    id: card
    required property string filePath
    required property string title
    required property string preview
    required property string timeText
    required property var tags
    signal openRequested(string filePath)

    objectName: "docCard-" + filePath.substring(filePath.lastIndexOf("/") + 1)
    radius: Theme.radius + 2
    color: area.containsMouse ? Theme.accent : Theme.card
    border.color: Theme.border

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 14
        spacing: 6
        Label {
            objectName: "cardTitle"
            Layout.fillWidth: true
            text: card.title
            font.pixelSize: 15
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Label {
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: card.preview
            muted: true
            font.pixelSize: 13
            wrapMode: Text.Wrap
            maximumLineCount: 4
            elide: Text.ElideRight
            verticalAlignment: Text.AlignTop
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Label { text: card.timeText; muted: true; font.pixelSize: 11 }
            Item { Layout.fillWidth: true }
            Repeater {
                model: card.tags
                delegate: Chip {
                    required property string modelData
                    text: modelData
                    monospace: false
                }
            }
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: card.openRequested(card.filePath)
    }
}
