import QtQuick
import Tarnwick.Ui

// Text in the interface font and the theme's text colour. `muted` uses the muted text colour.
Text {
    property bool muted: false
    font.family: Theme.fontSans
    font.pixelSize: 14
    color: muted ? Theme.mutedForeground : Theme.foreground
}
