import QtQuick
import Tarnwick.Ui

// The heading of a section of a teammate page.
Text {
    font.family: Theme.fontSans
    font.pixelSize: 16
    font.weight: Font.DemiBold
    color: Theme.foreground
}
