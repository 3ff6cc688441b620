pragma ComponentBehavior: Bound

import QtQuick
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Office

// The pixel office: four rooms joined by corridors, the team at their desks, couriers on their
// rounds, the vault door, and the activity panels and ticker while agents work. Everything moves
// by the one scene clock it is given; its state at any moment is the scene model's. Layers are
// stacked bottom to top in the order they are written here.
Item {
    id: scene
    required property Stores stores
    required property SceneClock clock
    // The colour around the rounded corners: the page's background.
    property color surroundColour: Theme.background
    property int seed: 1
    signal teammateRequested(string teammateId, string teammateType)

    readonly property OfficeSceneModel model: OfficeSceneModel {
        stores: scene.stores
        clock: scene.clock
        innerWidth: scene.width - 2
        seed: scene.seed
    }
    readonly property real roomWidth: model.roomWidth
    readonly property real roomHeight: model.roomHeight

    function roomX(room: int): real {
        return (room % 2) * (roomWidth + 18)
    }
    function roomY(room: int): real {
        return Math.floor(room / 2) * (roomHeight + 18)
    }

    objectName: "officeScene"
    implicitHeight: 560
    height: 560

    Rectangle {
        anchors.fill: parent
        color: OfficePalette.inside
    }

    Item {
        id: inside
        objectName: "officeInside"
        x: 1
        y: 1
        width: parent.width - 2
        height: parent.height - 2
        clip: true
        visible: !scene.model.empty

        // Corridors, floors, walls, furniture and desks: still, so painted once as one picture.
        OfficeBackdrop {
            objectName: "backdrop"
            anchors.fill: parent
            model: scene.model
        }

        // Selection rings of the in-flight slots, with their panels.
        Repeater {
            model: scene.model.panels
            delegate: Item {
                id: ring
                required property real ringX
                required property real ringY
                required property color colour
                required property real panelOpacity
                objectName: "selectionRing"
                x: ringX
                y: ringY
                width: 70
                height: 70
                visible: panelOpacity > 0
                opacity: panelOpacity
                Rectangle { anchors.fill: parent; anchors.margins: -4; radius: 10; color: "transparent"; border.color: ring.colour; border.width: 4; opacity: 0.2 }
                Rectangle { anchors.fill: parent; radius: 7; color: Qt.rgba(ring.colour.r, ring.colour.g, ring.colour.b, 0.08); border.color: ring.colour; border.width: 2 }
            }
        }

        // Water coolers (their bottles stand above their box).
        Repeater {
            model: scene.model.fixtures
            delegate: WaterCooler {
                required property string kind
                required property real fixtureX
                required property real fixtureY
                visible: kind === "cooler"
                x: fixtureX
                y: fixtureY - 12
            }
        }

        // Task bars over the desks.
        Repeater {
            model: scene.model.occupants
            delegate: Rectangle {
                id: bar
                required property real deskX
                required property real deskY
                required property bool active
                required property color colour
                x: deskX
                y: deskY - 10
                width: 64
                height: 4
                color: OfficePalette.background
                border.color: OfficePalette.line
                border.width: 1
                Rectangle {
                    objectName: "taskBarFill"
                    height: 4
                    width: bar.active ? 64 * 0.65 : 0
                    color: bar.colour
                    Behavior on width { NumberAnimation { duration: 500 } }
                    Rectangle { anchors.fill: parent; anchors.margins: -2; radius: 3; color: "transparent"; border.color: bar.colour; border.width: 2; opacity: 0.3; visible: bar.active }
                }
            }
        }

        // The vault door, centred in the vault.
        VaultDoor {
            x: scene.roomX(3) + (scene.roomWidth - width) / 2
            y: scene.roomY(3) + (scene.roomHeight - height) / 2
            dialAngle: scene.model.dialAngle
            dialGlow: scene.model.dialGlow
        }

        // Name tags and the vault's label.
        Repeater {
            model: scene.model.occupants
            delegate: Rectangle {
                id: tag
                required property real deskX
                required property real deskY
                required property string name
                required property bool active
                required property color tagBorder
                required property color dotColour
                required property string teammateId
                required property string teammateType
                objectName: "nameTag-" + teammateId
                x: deskX + 2
                y: deskY - 22
                width: tagRow.implicitWidth + 12
                height: 14
                radius: 3
                color: Qt.rgba(OfficePalette.background.r, OfficePalette.background.g, OfficePalette.background.b, 0.85)
                border.color: tagBorder
                border.width: 1
                Accessible.role: Accessible.Button
                Accessible.name: "Open " + name + " teammate page"
                Row {
                    id: tagRow
                    x: 6
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Item {
                        width: 6
                        height: 6
                        anchors.verticalCenter: parent.verticalCenter
                        Rectangle { anchors.centerIn: parent; width: 16; height: 16; radius: 8; color: tag.dotColour; opacity: 0.25; visible: tag.active }
                        Rectangle { anchors.fill: parent; radius: 3; color: tag.dotColour }
                    }
                    Text {
                        text: tag.name
                        color: OfficePalette.textSoft
                        font.family: Theme.fontMono
                        font.pixelSize: 9
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: scene.teammateRequested(tag.teammateId, tag.teammateType)
                }
            }
        }
        Rectangle {
            objectName: "vaultLabel"
            x: scene.roomX(3) + (scene.roomWidth - width) / 2
            y: scene.roomY(3) + scene.roomHeight - 60 - height
            width: vaultLabel.implicitWidth + 16
            height: 18
            color: OfficePalette.background
            border.color: OfficePalette.accent
            border.width: 1
            Text {
                id: vaultLabel
                anchors.centerIn: parent
                text: scene.model.vaultLabel
                color: OfficePalette.accentGlow
                font.family: Theme.fontMono
                font.pixelSize: 9
                font.letterSpacing: 1
            }
        }

        // Seated figures, at the desks of those not busy on a task.
        Repeater {
            model: scene.model.occupants
            delegate: Item {
                id: seat
                required property real figureX
                required property real figureY
                required property int figureDx
                required property int figureDy
                required property int frameColumn
                required property string sheet
                required property bool active
                visible: !active
                x: figureX
                y: figureY + 4
                width: 68
                height: 68
                Rectangle {
                    x: (68 - 26) / 2
                    y: 68 - 10
                    width: 26
                    height: 8
                    radius: 4
                    color: OfficePalette.shadow
                }
                SheetFigure {
                    objectName: "seatedFigure"
                    x: seat.figureDx
                    y: seat.figureDy
                    sheet: seat.sheet
                    row: 0
                    column: seat.frameColumn
                }
            }
        }

        // The couriers.
        Repeater {
            model: scene.model.walkers
            delegate: Item {
                id: walker
                required property real walkerX
                required property real walkerY
                required property real walkerOpacity
                required property int row
                required property int step
                required property string sheet
                objectName: "walker"
                x: walkerX
                y: walkerY
                width: 64
                height: 64
                visible: walkerOpacity > 0
                opacity: walkerOpacity
                SheetFigure {
                    x: -2
                    y: -2
                    sheet: walker.sheet
                    row: walker.row
                    column: walker.step
                }
            }
        }

        // Their documents, and the squares flying into the vault.
        Repeater {
            model: scene.model.walkers
            delegate: Rectangle {
                required property real walkerX
                required property real walkerY
                required property real documentOpacity
                required property color documentFill
                required property color documentBorder
                objectName: "document"
                // Above the walker's right shoulder.
                x: walkerX + 42
                y: walkerY + 18
                width: 12
                height: 14
                radius: 1
                visible: documentOpacity > 0
                opacity: documentOpacity
                color: documentFill
                border.color: documentBorder
                border.width: 1
                Rectangle { x: 3; y: 4; width: 6; height: 1; color: parent.border.color }
                Rectangle { x: 3; y: 7; width: 6; height: 1; color: parent.border.color }
            }
        }
        Repeater {
            model: scene.model.squares
            delegate: Rectangle {
                required property real squareX
                required property real squareY
                required property real squareOpacity
                required property real squareScale
                x: squareX
                y: squareY
                width: 12
                height: 14
                scale: squareScale
                visible: squareOpacity > 0
                opacity: squareOpacity
                color: OfficePalette.accentGlow
                border.color: OfficePalette.accent
                border.width: 1
            }
        }

        // Door openings.
        Repeater {
            model: scene.model.fixtures
            delegate: Rectangle {
                required property string kind
                required property real fixtureX
                required property real fixtureY
                required property real boxWidth
                required property real boxHeight
                visible: kind === "door"
                x: fixtureX
                y: fixtureY
                width: boxWidth
                height: boxHeight
                color: OfficePalette.corridor
            }
        }

        // Plaques.
        Repeater {
            model: [["01", "STRATEGY"], ["02", "MANAGEMENT"], ["03", "EXECUTION"], ["04", "VAULT"]]
            delegate: Row {
                required property var modelData
                required property int index
                x: scene.roomX(index) + 14
                y: scene.roomY(index) + 14
                spacing: 6
                Text {
                    text: parent.modelData[0]
                    color: OfficePalette.textDim
                    font.family: Theme.fontMono
                    font.pixelSize: 10
                }
                Text {
                    text: parent.modelData[1]
                    color: OfficePalette.textSoft
                    font.family: Theme.fontDisplay
                    font.pixelSize: 11
                    font.weight: Font.Bold
                    font.letterSpacing: 1.5
                }
            }
        }

        // Scan lines over everything but the ticker and the panels.
        Image {
            anchors.fill: parent
            source: OfficePalette.spriteFolder + "floors/scanlines.png"
            fillMode: Image.Tile
            smooth: false
        }

        Ticker {
            x: 16
            y: parent.height - height - 18 + 1
            model: scene.model
            visible: scene.model.tickerShown
        }

        Repeater {
            model: scene.model.panels
            delegate: ActivityPanel {
                required property real panelOpacity
                objectName: "activityPanel"
                x: inside.width - width - 16 + 1
                y: 16 - 1
                visible: panelOpacity > 0
                opacity: panelOpacity
                onDismissRequested: scene.model.dismiss()
            }
        }
    }

    Text {
        objectName: "noAgents"
        anchors.centerIn: parent
        visible: scene.model.empty
        text: "NO AGENTS DEPLOYED"
        color: OfficePalette.accentGlow
        font.family: Theme.fontMono
        font.pixelSize: 13
        font.letterSpacing: 2
    }

    // The rounded corners: the surround painted over what lies outside them, then the border.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -11
        radius: 23
        color: "transparent"
        border.color: scene.surroundColour
        border.width: 11
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: "transparent"
        border.color: OfficePalette.line
        border.width: 1
    }
}
