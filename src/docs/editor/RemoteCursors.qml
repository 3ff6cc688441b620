pragma ComponentBehavior: Bound

import QtQuick
import Tarnwick.Docs.Editor

// The other participants' carets over the editor's text, each in the participant's colour, with
// the name above it while the participant is active. Rows come from a RemoteCursorModel; the
// model is reset on every change, so each caret is placed afresh against the current layout.
Item {
    id: overlay

    required property TextEdit textItem
    required property RemoteCursorModel cursors

    Repeater {
        model: overlay.cursors
        delegate: Item {
            id: caret

            required property string name
            required property string color
            required property int position
            required property bool active
            readonly property rect box: overlay.textItem.positionToRectangle(caret.position)

            objectName: "remoteCaret"
            x: box.x
            y: box.y
            width: 2
            height: box.height

            Rectangle {
                anchors.fill: parent
                color: caret.color
            }

            Rectangle {
                objectName: "remoteCaretLabel"
                visible: caret.active && caret.name.length > 0
                x: 0
                y: -height
                width: label.implicitWidth + 8
                height: label.implicitHeight + 2
                radius: 3
                color: caret.color

                Text {
                    id: label
                    anchors.centerIn: parent
                    text: caret.name
                    color: "#ffffff"
                    font.pixelSize: 11
                }
            }
        }
    }
}
