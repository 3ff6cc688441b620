import QtQuick
import Tarnwick.Office

// The vault door: a steel block with bevels and a green glow, a dark disc ringed in green, and
// the dial that turns about its top end when documents arrive (its angle and glow come from
// the scene model).
Item {
    id: door
    required property real dialAngle
    required property real dialGlow

    width: 130
    height: 130

    // The glow around the block.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -6
        radius: 10
        color: "transparent"
        border.color: OfficePalette.accent
        border.width: 6
        opacity: 0.12
    }
    Rectangle {
        anchors.fill: parent
        radius: 4
        border.color: OfficePalette.background
        border.width: 3
        gradient: Gradient {
            GradientStop { position: 0; color: OfficePalette.steelLight }
            GradientStop { position: 1; color: OfficePalette.steelDark }
        }
    }
    // Bevels: a light edge above and to the left, a dark one below and to the right.
    Rectangle { x: 3; y: 3; width: 124; height: 2; color: OfficePalette.textFaint; opacity: 0.6 }
    Rectangle { x: 3; y: 3; width: 2; height: 124; color: OfficePalette.textFaint; opacity: 0.4 }
    Rectangle { x: 3; y: 125; width: 124; height: 2; color: OfficePalette.background; opacity: 0.7 }
    Rectangle { x: 125; y: 3; width: 2; height: 124; color: OfficePalette.background; opacity: 0.7 }
    // Bolts in the corners.
    Repeater {
        model: 4
        delegate: Rectangle {
            required property int index
            x: index % 2 === 0 ? 12 : 112
            y: index < 2 ? 12 : 112
            width: 6
            height: 6
            radius: 3
            color: OfficePalette.lineStrong
        }
    }

    Rectangle {
        objectName: "vaultDisc"
        x: 35
        y: 32
        width: 60
        height: 60
        radius: 30
        color: OfficePalette.background
        border.color: OfficePalette.accent
        border.width: 4
    }
    // The dial's glow grows as it spins.
    Rectangle {
        x: 65 - width / 2
        y: 62 - width / 2
        width: 26 + door.dialGlow
        height: width
        radius: width / 2
        color: OfficePalette.accentGlow
        opacity: 0.08 + door.dialGlow / 200
    }
    Rectangle {
        objectName: "vaultDial"
        // Hangs from the disc's centre and turns about its top end.
        x: 63
        y: 62
        width: 4
        height: 26
        radius: 2
        color: OfficePalette.accentGlow
        transformOrigin: Item.Top
        rotation: door.dialAngle
    }
}
