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
        tagFontFamily: Theme.fontMono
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

        // Everything still under the figures: corridors, floors, walls, furniture and desks,
        // water coolers, task bars, name tags and the figures' shadows, painted as one picture
        // whenever the data changes.
        OfficeBackdrop {
            objectName: "backdrop"
            anchors.fill: parent
            model: scene.model
            part: OfficeBackdrop.Floor
            monoFamily: Theme.fontMono
            displayFamily: Theme.fontDisplay
        }

        // The selection ring of the slot whose panel is in turn.
        Repeater {
            model: scene.model.panelInTurn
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

        // The vault door, centred in the vault.
        VaultDoor {
            x: scene.roomX(3) + (scene.roomWidth - width) / 2
            y: scene.roomY(3) + (scene.roomHeight - height) / 2
            dialAngle: scene.model.dialAngle
            dialGlow: scene.model.dialGlow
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

        // The name tags' buttons (the tags themselves are painted in the backdrop).
        Repeater {
            model: scene.model.occupants
            delegate: MouseArea {
                required property real deskX
                required property real deskY
                required property real tagWidth
                required property string name
                required property string teammateId
                required property string teammateType
                objectName: "nameTag-" + teammateId
                x: deskX + 2
                y: deskY - 22
                width: tagWidth
                height: 14
                cursorShape: Qt.PointingHandCursor
                Accessible.role: Accessible.Button
                Accessible.name: "Open " + name + " teammate page"
                onClicked: scene.teammateRequested(teammateId, teammateType)
            }
        }

        // Seated figures, couriers with their documents, and the squares flying into the vault.
        OfficeSprites {
            objectName: "sprites"
            anchors.fill: parent
            model: scene.model
        }

        // Door openings, plaques and the scan lines, over the figures.
        OfficeBackdrop {
            anchors.fill: parent
            model: scene.model
            part: OfficeBackdrop.Overlay
            monoFamily: Theme.fontMono
            displayFamily: Theme.fontDisplay
        }

        Ticker {
            x: 16
            y: parent.height - height - 18 + 1
            model: scene.model
            visible: scene.model.tickerShown
        }

        Repeater {
            model: scene.model.panelInTurn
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
