pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Work.Tasks

// The board card of one task: priority bar, title, description, tags, the meta line and a footer
// with the assignee and the quick status buttons. The buttons report the action; a click
// anywhere else on the card asks to open the task.
Rectangle {
    id: card
    required property Stores stores
    required property string taskId
    signal dispatchRequested()
    signal statusChangeRequested(string status)
    signal openRequested()

    readonly property TaskCardModel model: TaskCardModel {
        stores: card.stores
        taskId: card.taskId
    }

    objectName: "taskCard-" + taskId
    implicitWidth: 260
    implicitHeight: body.implicitHeight + 2.5 + 20
    radius: Theme.radius
    color: Theme.card
    border.color: hover.hovered ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.4) : Theme.border
    clip: true

    HoverHandler { id: hover }
    TapHandler {
        onTapped: card.openRequested()
    }

    Rectangle {
        objectName: "priorityBar"
        width: parent.width
        height: 2.5
        color: TaskPalette.priorityBar(card.model.priority)
    }

    ColumnLayout {
        id: body
        x: 12
        y: 2.5 + 10
        width: card.width - 24
        spacing: 6

        Label {
            Layout.fillWidth: true
            text: card.model.title
            font.pixelSize: 14
            font.weight: Font.Medium
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }
        Label {
            Layout.fillWidth: true
            visible: text.length > 0
            text: card.model.description
            muted: true
            font.pixelSize: 12
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Flow {
            Layout.fillWidth: true
            visible: card.model.tags.length > 0
            spacing: 4
            Repeater {
                model: card.model.tags
                delegate: Chip {
                    required property string modelData
                    text: modelData
                    monospace: false
                }
            }
        }
        RowLayout {
            objectName: "cardMeta"
            Layout.fillWidth: true
            spacing: 8
            Label {
                text: card.model.priorityLabel
                color: TaskPalette.priorityText(card.model.priority)
                font.pixelSize: 11
                font.weight: Font.Medium
            }
            Label {
                visible: text.length > 0
                text: card.model.subtaskProgress
                muted: true
                font.pixelSize: 11
            }
            Label {
                visible: text.length > 0
                text: card.model.dueText
                muted: true
                font.pixelSize: 11
            }
            Label {
                visible: text.length > 0
                text: card.model.reviewText
                color: Theme.review
                font.pixelSize: 11
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Item { Layout.fillWidth: true; visible: card.model.reviewText.length === 0 }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            AvatarMark {
                size: 20
                initials: card.model.assigneeInitials
                agent: card.model.assigneeIsAgent
                empty: !card.model.assigned
            }
            Label {
                Layout.fillWidth: true
                // The buttons come first on a narrow card: the name gives way.
                text: card.model.assigneeName
                muted: true
                font.pixelSize: 11
                elide: Text.ElideRight
            }
            ActionButton {
                objectName: "cardBack"
                visible: card.model.backLabel.length > 0
                text: card.model.backLabel
                variant: "ghost"
                implicitHeight: 24
                leftPadding: 8
                rightPadding: 8
                font.pixelSize: 11
                onClicked: card.statusChangeRequested(card.model.backStatus)
            }
            ActionButton {
                objectName: "cardDispatch"
                visible: card.model.dispatchShown
                text: "Dispatch"
                variant: "outline"
                implicitHeight: 24
                leftPadding: 8
                rightPadding: 8
                font.pixelSize: 11
                onClicked: card.dispatchRequested()
            }
            ActionButton {
                objectName: "cardForward"
                visible: card.model.forwardLabel.length > 0
                text: card.model.forwardLabel
                // Completing is the step that matters most: drawn filled.
                variant: card.model.forwardStatus === "completed" ? "primary" : "ghost"
                implicitHeight: 24
                leftPadding: 8
                rightPadding: 8
                font.pixelSize: 11
                onClicked: card.statusChangeRequested(card.model.forwardStatus)
            }
        }
    }
}
