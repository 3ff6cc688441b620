import QtQuick
import Tarnwick.Office

// A water cooler: a slate body with a dark outline, a light-blue bottle on top and a small green
// light near its foot. 22 by 34 pixels, the bottle above.
Item {
    width: 22
    height: 46

    Rectangle {
        objectName: "coolerBottle"
        x: 5
        y: 0
        width: 12
        height: 14
        radius: 3
        color: OfficePalette.coolerBottle
        border.color: OfficePalette.wallEdge
        border.width: 2
        opacity: 0.9
    }
    Rectangle {
        y: 12
        width: 22
        height: 34
        radius: 2
        color: OfficePalette.coolerBody
        border.color: OfficePalette.wallEdge
        border.width: 2
        Rectangle { x: 5; y: 8; width: 12; height: 4; color: OfficePalette.textFaint }
        Rectangle { x: 8; y: 25; width: 4; height: 4; radius: 2; color: OfficePalette.accentGlow }
    }
}
