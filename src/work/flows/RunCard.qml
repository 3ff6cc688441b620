pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Work.Flows

// The card of one flow run on a project page.
// API: set `stores` and `runId`; `openRequested()` fires on a click (open the "workflow" page
// with this run id). Everything shown comes from RunCardModel: name, "From:" line, the amber
// "Waiting on …" chip of a paused run, a progress bar with "k/n"; a finished run is muted and
// shows a check mark in place of the chevron.
Rectangle {
    id: card
    required property Stores stores
    required property string runId
    signal openRequested()

    readonly property RunCardModel model: RunCardModel {
        stores: card.stores
        runId: card.runId
    }

    objectName: "runCard-" + runId
    implicitWidth: 320
    implicitHeight: body.implicitHeight + 24
    radius: Theme.radius
    color: Theme.card
    border.color: hover.hovered ? Theme.ring : Theme.border
    opacity: model.done ? 0.6 : 1

    HoverHandler { id: hover }
    TapHandler { onTapped: card.openRequested() }

    RowLayout {
        id: body
        x: 12
        y: 12
        width: card.width - 24
        spacing: 10

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Label {
                objectName: "runName"
                Layout.fillWidth: true
                text: card.model.name
                font.pixelSize: 14
                font.weight: Font.Medium
                elide: Text.ElideRight
            }
            Label {
                objectName: "runFrom"
                Layout.fillWidth: true
                visible: text.length > 0
                text: card.model.fromText
                color: Theme.mutedForeground
                font.pixelSize: 12
                elide: Text.ElideRight
            }
            Chip {
                objectName: "runWaiting"
                visible: card.model.waitingText.length > 0
                text: card.model.waitingText
                monospace: false
                textColor: Theme.medium
            }
            RowLayout {
                visible: card.model.total > 0
                Layout.fillWidth: true
                spacing: 8
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 4
                    radius: 2
                    color: Theme.border
                    Rectangle {
                        width: parent.width * card.model.progress / 100
                        height: parent.height
                        radius: 2
                        color: Theme.primary
                    }
                }
                Label {
                    objectName: "runCounts"
                    text: card.model.completed + "/" + card.model.total
                    color: Theme.mutedForeground
                    font.pixelSize: 11
                }
            }
        }
        Icon {
            name: card.model.done ? "check" : "chevron-right"
            size: 16
            color: Theme.mutedForeground
        }
    }
}
