import QtQuick
import Tarnwick.Ui

// A small heading over a part of a task surface ("Description", "Status", …).
Label {
    font.pixelSize: 12
    font.weight: Font.DemiBold
    muted: true
}
