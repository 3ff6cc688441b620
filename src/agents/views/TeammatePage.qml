pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Agents

// The page of one teammate (parameters `teammateId`, `teammateType`): who it is, the counts of its
// tasks, a person's areas, an agent's skills and its task board.
Item {
    id: page
    required property Stores stores
    required property var params
    // Set by the layout once the page is made.
    property AgentServices agentServices: null
    signal navigateRequested(string kind, var params)

    objectName: "teammatePage"
    implicitHeight: (model.found ? column.implicitHeight : notFound.implicitHeight) + 48

    readonly property TeammatePageModel model: TeammatePageModel {
        stores: page.stores
        services: page.agentServices
        teammateId: page.params.teammateId ?? ""
        teammateType: page.params.teammateType ?? ""
        dark: Theme.dark
    }

    Label {
        id: notFound
        objectName: "teammateNotFound"
        visible: !page.model.found
        x: 24
        y: 24
        text: "Teammate not found."
        muted: true
    }

    ColumnLayout {
        id: column
        visible: page.model.found
        x: 24
        y: 16
        width: page.width - 48
        spacing: 16

        // Who.
        RowLayout {
            spacing: 14
            Avatar { initials: page.model.initials; size: 56 }
            ColumnLayout {
                spacing: 4
                RowLayout {
                    spacing: 8
                    Text {
                        objectName: "teammateName"
                        text: page.model.name
                        font.family: Theme.fontSans
                        font.pixelSize: 20
                        font.weight: Font.DemiBold
                        color: Theme.foreground
                    }
                    Badge {
                        objectName: "teammateBadge"
                        text: page.model.isAgent ? page.model.statusLabel : "Human"
                        color: page.model.isAgent ? page.model.badgeFill : Theme.muted
                        border.color: page.model.isAgent ? page.model.badgeBorder : Theme.border
                        textColor: page.model.isAgent ? page.model.badgeText : Theme.mutedForeground
                    }
                }
                Label { objectName: "teammateSubtitle"; text: page.model.subtitle; muted: true }
            }
        }

        // Counters.
        Row {
            spacing: 10
            Counter { objectName: "counter-inProgress"; label: "In Progress"; value: page.model.inProgressCount }
            Counter { objectName: "counter-inReview"; label: "In Review"; value: page.model.reviewCount }
            Counter { objectName: "counter-pending"; label: "Pending"; value: page.model.pendingCount }
            Counter { objectName: "counter-completed"; label: "Completed"; value: page.model.completedCount }
        }

        // A person's areas.
        ColumnLayout {
            objectName: "teammateAreas"
            visible: page.model.showAreas
            spacing: 8
            SectionHeading { text: "Areas" }
            Flow {
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    model: page.model.areas
                    delegate: AreaToggle {
                        onToggled: row => page.model.areas.toggle(row)
                    }
                }
            }
            Label {
                objectName: "noAreas"
                visible: page.model.areas.chosenCount === 0
                text: "Not assigned to any areas yet."
                muted: true
                font.pixelSize: 12
            }
        }

        // An agent's skills.
        ColumnLayout {
            objectName: "teammateSkills"
            visible: page.model.isAgent && page.model.skills.count > 0
            spacing: 8
            SectionHeading { text: "Skills" }
            Flow {
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: page.model.skills
                    delegate: Rectangle {
                        id: skillCard
                        required property string skillId
                        required property string name
                        required property string description
                        objectName: "skill-" + skillId
                        width: 240
                        implicitHeight: skillText.implicitHeight + 20
                        radius: Theme.radius
                        color: Theme.card
                        border.color: Theme.border
                        Column {
                            id: skillText
                            x: 10
                            y: 10
                            width: parent.width - 20
                            spacing: 2
                            Label { text: skillCard.name; font.weight: Font.DemiBold; width: parent.width; elide: Text.ElideRight }
                            Label { text: skillCard.description; muted: true; font.pixelSize: 12; width: parent.width; wrapMode: Text.Wrap }
                        }
                    }
                }
            }
        }

        // The task board.
        SectionHeading { text: "Tasks" }
        Label {
            objectName: "noTasks"
            visible: !page.model.hasTasks
            text: "No tasks assigned yet."
            muted: true
        }
        Flickable {
            visible: page.model.hasTasks
            Layout.fillWidth: true
            implicitHeight: board.implicitHeight
            contentWidth: board.implicitWidth
            contentHeight: board.implicitHeight
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Row {
                id: board
                spacing: 10
                Repeater {
                    model: page.model.board
                    delegate: Rectangle {
                        id: boardColumn
                        required property string key
                        required property string label
                        required property color dotColor
                        required property bool dotIsPrimary
                        required property int count
                        required property TeammateTaskListModel tasks
                        objectName: "boardColumn-" + key
                        width: 230
                        implicitHeight: Math.max(120, cards.implicitHeight + 48)
                        radius: Theme.radius
                        color: Theme.muted
                        border.color: Theme.border
                        RowLayout {
                            x: 10
                            y: 10
                            width: parent.width - 20
                            spacing: 6
                            Rectangle { width: 8; height: 8; radius: 4; color: boardColumn.dotIsPrimary ? Theme.primary : boardColumn.dotColor }
                            Label { text: boardColumn.label; font.weight: Font.DemiBold; font.pixelSize: 13; Layout.fillWidth: true }
                            Label { objectName: "columnCount"; text: boardColumn.count; muted: true; font.pixelSize: 12 }
                        }
                        Column {
                            id: cards
                            x: 8
                            y: 38
                            width: parent.width - 16
                            spacing: 6
                            Label { visible: boardColumn.count === 0; text: "Empty"; muted: true; font.pixelSize: 12 }
                            Repeater {
                                model: boardColumn.tasks
                                delegate: Rectangle {
                                    id: card
                                    required property string taskId
                                    required property string title
                                    required property string description
                                    required property string place
                                    required property string review
                                    objectName: "teammateTask-" + taskId
                                    width: cards.width
                                    implicitHeight: cardText.implicitHeight + 16
                                    radius: Theme.radius
                                    color: cardHover.hovered ? Theme.accent : Theme.card
                                    border.color: Theme.border
                                    HoverHandler { id: cardHover }
                                    TapHandler { onTapped: page.navigateRequested("task", { taskId: card.taskId }) }
                                    Column {
                                        id: cardText
                                        x: 8
                                        y: 8
                                        width: parent.width - 16
                                        spacing: 3
                                        Label { text: card.title; font.weight: Font.Medium; font.pixelSize: 13; width: parent.width; wrapMode: Text.Wrap }
                                        Label {
                                            visible: card.description.length > 0
                                            text: card.description
                                            muted: true
                                            font.pixelSize: 12
                                            width: parent.width
                                            wrapMode: Text.Wrap
                                            maximumLineCount: 2
                                            elide: Text.ElideRight
                                        }
                                        Label { visible: card.place.length > 0; text: card.place; muted: true; font.pixelSize: 11; width: parent.width; elide: Text.ElideRight }
                                        Label { visible: card.review.length > 0; text: card.review; font.pixelSize: 11; color: Theme.review }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
