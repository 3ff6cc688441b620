pragma ComponentBehavior: Bound

import QtQuick
import Tarnwick.Ui
import Tarnwick.Office

// The narration ticker: "Agents · in flight" over one line per in-flight agent, each shown in
// its turn (the lines' opacities come from the scene model).
Rectangle {
    id: ticker
    required property OfficeSceneModel model

    objectName: "ticker"
    width: 300
    height: column.implicitHeight + 20
    radius: 8
    color: Qt.rgba(OfficePalette.surface.r, OfficePalette.surface.g, OfficePalette.surface.b, 0.92)
    border.color: OfficePalette.lineStrong
    border.width: 1

    Column {
        id: column
        x: 12
        y: 10
        width: parent.width - 24
        spacing: 6
        Row {
            spacing: 8
            Item {
                width: 8
                height: 8
                anchors.verticalCenter: parent.verticalCenter
                Rectangle { anchors.centerIn: parent; width: 14; height: 14; radius: 7; color: OfficePalette.accentGlow; opacity: 0.25 }
                Rectangle { anchors.fill: parent; radius: 4; color: OfficePalette.accentGlow }
            }
            Text {
                text: "AGENTS · IN FLIGHT"
                color: OfficePalette.textMuted
                font.family: Theme.fontMono
                font.pixelSize: 10
                font.letterSpacing: 1
            }
        }
        Item {
            width: parent.width
            height: 32
            Repeater {
                model: ticker.model.tickerInTurn
                delegate: Text {
                    required property string tickerHtml
                    required property string tickerText
                    required property real tickerOpacity
                    objectName: "tickerLine"
                    width: parent.width
                    height: 32
                    visible: tickerOpacity > 0
                    opacity: tickerOpacity
                    verticalAlignment: Text.AlignVCenter
                    text: tickerHtml
                    textFormat: Text.StyledText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: OfficePalette.textSoft
                    font.family: Theme.fontMono
                    font.pixelSize: 11
                    Accessible.name: tickerText
                }
            }
        }
    }
}
