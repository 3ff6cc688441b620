import QtQuick
import Tarnwick.Ui

// The title and subtitle at the top of a start-up screen, centred.
Column {
    id: heading
    property string title
    property string subtitle

    spacing: 8

    Text {
        width: heading.width
        horizontalAlignment: Text.AlignHCenter
        text: heading.title
        font.family: Theme.fontSans
        font.pixelSize: 24
        font.weight: Font.DemiBold
        color: Theme.foreground
    }
    Text {
        width: heading.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: heading.subtitle
        font.family: Theme.fontSans
        font.pixelSize: 14
        color: Theme.mutedForeground
        lineHeight: 1.3
    }
}
