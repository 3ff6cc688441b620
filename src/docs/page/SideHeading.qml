import QtQuick
import Tarnwick.Ui

// The small capitalised heading of a block of the document's side panel.
Label {
    muted: true
    font.pixelSize: 11
    font.weight: Font.DemiBold
    font.capitalization: Font.AllUppercase
    font.letterSpacing: 0.6
}
