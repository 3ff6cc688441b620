pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Work.Flows
import Tarnwick.Work.Projects

// The page of one project (parameter `projectId`): its areas, description and goal above the
// tabs "Overview" (its flows as run cards, "Add Flow"), "Board" (the tasks of all its flows) and
// "Docs" (documents naming it), with its settings in a side panel on wide windows. The name is
// the layout header's editable title. The page does not scroll as a whole; its parts do.
Item {
    id: page
    required property Stores stores
    required property var params
    property string tab: "overview"
    property bool detailsOpen: false // narrow windows: description, goal and details shown
    signal navigateRequested(string kind, var params)

    readonly property ProjectPageModel model: ProjectPageModel {
        stores: page.stores
        projectId: page.params.projectId ?? ""
    }
    readonly property bool narrow: width < 900

    objectName: "projectPage"
    implicitHeight: 600

    Label {
        objectName: "projectNotFound"
        visible: !page.model.found
        x: 24
        y: 24
        text: "Project not found."
        muted: true
    }

    RowLayout {
        visible: page.model.found
        anchors.fill: parent
        anchors.margins: 24
        anchors.topMargin: 8
        spacing: 24

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 12

            ActionButton {
                objectName: "detailsToggle"
                visible: page.narrow
                variant: "outline"
                implicitHeight: 28
                text: page.detailsOpen ? "Hide details" : "Show details"
                onClicked: page.detailsOpen = !page.detailsOpen
            }

            ColumnLayout {
                Layout.fillWidth: true
                visible: !page.narrow || page.detailsOpen
                spacing: 10
                Flow {
                    Layout.fillWidth: true
                    visible: page.model.areas.count > 0
                    spacing: 12
                    Repeater {
                        model: page.model.areas
                        delegate: Row {
                            id: area
                            required property string key
                            required property string label
                            required property string dotColor
                            objectName: "projectArea-" + key
                            spacing: 6
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 8
                                height: 8
                                radius: 4
                                color: area.dotColor
                            }
                            Label { text: area.label; color: area.dotColor; font.pixelSize: 13; font.weight: Font.Medium }
                        }
                    }
                }
                InPlaceText {
                    objectName: "projectDescription"
                    Layout.fillWidth: true
                    text: page.model.description
                    emptyText: "Add a description…"
                    onSaved: text => page.model.setDescription(text)
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: goalColumn.implicitHeight + 20
                    radius: Theme.radius
                    color: Theme.muted
                    border.color: Theme.border
                    ColumnLayout {
                        id: goalColumn
                        x: 12
                        y: 10
                        width: parent.width - 24
                        spacing: 4
                        Label { text: "Goal"; font.pixelSize: 12; font.weight: Font.DemiBold; muted: true }
                        InPlaceText {
                            objectName: "projectGoal"
                            Layout.fillWidth: true
                            multiLine: true
                            text: page.model.goal
                            emptyText: "Add a goal…"
                            placeholder: "What does success look like?"
                            onSaved: text => page.model.setGoal(text)
                        }
                    }
                }
            }

            RowLayout {
                spacing: 4
                Repeater {
                    model: [["overview", "Overview", 0], ["board", "Board", page.model.taskCount],
                            ["docs", "Docs", docs.count]]
                    delegate: ActionButton {
                        required property var modelData
                        objectName: "tab-" + modelData[0]
                        text: modelData[2] > 0 ? modelData[1] + "  " + modelData[2] : modelData[1]
                        variant: page.tab === modelData[0] ? "primary" : "ghost"
                        implicitHeight: 30
                        onClicked: page.tab = modelData[0]
                    }
                }
            }

            StackLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                currentIndex: page.tab === "board" ? 1 : page.tab === "docs" ? 2 : 0

                Flickable {
                    id: overview
                    clip: true
                    contentHeight: overviewColumn.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    ColumnLayout {
                        id: overviewColumn
                        width: overview.width
                        spacing: 12
                        Rectangle {
                            visible: page.narrow && page.detailsOpen
                            Layout.fillWidth: true
                            implicitHeight: narrowDetails.implicitHeight + 24
                            radius: Theme.radius
                            color: Theme.card
                            border.color: Theme.border
                            ProjectDetails {
                                id: narrowDetails
                                x: 12
                                y: 12
                                width: parent.width - 24
                                model: page.model
                            }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            Label { text: "Flows"; font.pixelSize: 15; font.weight: Font.DemiBold }
                            Chip { objectName: "flowCount"; text: page.model.flowCount; monospace: false }
                            Item { Layout.fillWidth: true }
                            ActionButton {
                                objectName: "addFlow"
                                iconName: "plus"
                                variant: "outline"
                                text: "Add"
                                implicitHeight: 30
                                onClicked: addFlow.open()
                            }
                        }
                        ColumnLayout {
                            visible: runCards.count === 0
                            spacing: 6
                            Label { objectName: "noFlows"; text: "No flows yet"; muted: true }
                            ActionButton {
                                objectName: "addFirstFlow"
                                variant: "ghost"
                                iconName: "plus"
                                text: "Add a flow"
                                onClicked: addFlow.open()
                            }
                        }
                        GridLayout {
                            Layout.fillWidth: true
                            columns: Math.max(1, Math.floor(overview.width / 320))
                            columnSpacing: 10
                            rowSpacing: 10
                            Repeater {
                                id: runCards
                                model: RunListModel {
                                    store: page.stores.runs
                                    projectId: page.model.projectId
                                }
                                delegate: RunCard {
                                    required property string id
                                    Layout.fillWidth: true
                                    stores: page.stores
                                    runId: id
                                    onOpenRequested: page.navigateRequested("workflow", { runId: id })
                                }
                            }
                        }
                    }
                }

                ColumnLayout {
                    spacing: 10
                    RowLayout {
                        spacing: 10
                        Label { objectName: "boardSummary"; text: page.model.boardSummary; muted: true }
                        Label {
                            objectName: "boardActive"
                            visible: text.length > 0
                            text: page.model.activeText
                            color: Theme.primary
                            font.weight: Font.Medium
                        }
                    }
                    TaskBoard {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        stores: page.stores
                        projectId: page.model.projectId
                        onOpenTask: taskId => page.navigateRequested("task", { taskId: taskId })
                        onAddRequested: (status, title) => page.model.addTask(status, title)
                    }
                }

                Flickable {
                    id: docsTab
                    clip: true
                    contentHeight: docsColumn.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    ColumnLayout {
                        id: docsColumn
                        width: docsTab.width
                        spacing: 10
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            Label { text: "Docs"; font.pixelSize: 15; font.weight: Font.DemiBold }
                            Chip { text: docs.count; monospace: false }
                            Item { Layout.fillWidth: true }
                            ActionButton {
                                objectName: "newDoc"
                                iconName: "plus"
                                variant: "outline"
                                text: "New doc"
                                implicitHeight: 30
                                enabled: docs.canCreate && !docs.creating
                                onClicked: docs.createDoc()
                            }
                        }
                        ColumnLayout {
                            visible: docs.count === 0
                            spacing: 4
                            Label { text: "No docs yet"; font.weight: Font.Medium }
                            Label { text: "Task outputs will appear here"; muted: true }
                        }
                        Repeater {
                            model: ProjectDocsModel {
                                id: docs
                                stores: page.stores
                                projectId: page.model.projectId
                                onDocCreated: filePath => page.navigateRequested("doc", { filePath: filePath })
                            }
                            delegate: Rectangle {
                                id: doc
                                required property string filePath
                                required property string title
                                required property string preview
                                Layout.fillWidth: true
                                implicitHeight: docText.implicitHeight + 20
                                radius: Theme.radius
                                color: docHover.hovered ? Theme.muted : Theme.card
                                border.color: Theme.border
                                HoverHandler { id: docHover }
                                TapHandler { onTapped: page.navigateRequested("doc", { filePath: doc.filePath }) }
                                ColumnLayout {
                                    id: docText
                                    x: 12
                                    y: 10
                                    width: parent.width - 24
                                    spacing: 2
                                    Label { text: doc.title; font.weight: Font.Medium; elide: Text.ElideRight; Layout.fillWidth: true }
                                    Label {
                                        Layout.fillWidth: true
                                        visible: text.length > 0
                                        text: doc.preview
                                        muted: true
                                        font.pixelSize: 12
                                        maximumLineCount: 2
                                        wrapMode: Text.Wrap
                                        elide: Text.ElideRight
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        Flickable {
            visible: !page.narrow
            Layout.preferredWidth: 280
            Layout.fillHeight: true
            clip: true
            contentHeight: sideDetails.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            ProjectDetails {
                id: sideDetails
                objectName: "projectSidePanel"
                width: parent.width
                model: page.model
            }
        }
    }

    AddFlowDialog {
        id: addFlow
        stores: page.stores
        projectId: page.model.projectId
    }
}
