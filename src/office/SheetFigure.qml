import QtQuick
import Tarnwick.Office

// One 68-pixel frame of a walk sheet: the whole sheet behind a clipping window, moved so the
// frame at `row` and `column` shows. Changing frames moves an image; nothing is decoded again.
Item {
    id: figure
    required property string sheet
    property int row: 0
    property int column: 0

    width: 68
    height: 68
    clip: true

    Image {
        x: -figure.column * 68
        y: -figure.row * 68
        source: OfficePalette.spriteFolder + "teammates/" + figure.sheet + "-walk-sheet.png"
        smooth: false
    }
}
