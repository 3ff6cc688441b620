import QtQuick
import Tarnwick.Ui

// A short text that acts like a link.
Text {
    id: link
    signal activated()
    font.family: Theme.fontSans
    font.pixelSize: 13
    font.underline: hover.hovered
    color: Theme.primary
    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: link.activated() }
}
