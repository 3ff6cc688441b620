pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Work.Flows

// The page of one flow run (parameter `runId`): its area, then the board, the list or the doc
// of its outputs. The view comes from the header's switch (`headerView`, set by the layout);
// on narrow windows the page shows its own switch and asks the layout to change it.
Item {
    id: page
    required property Stores stores
    required property var params
    property string headerView: "board"
    signal navigateRequested(string kind, var params)
    signal newTaskRequested(var presets)
    signal headerViewRequested(string view)

    readonly property RunPageModel model: RunPageModel {
        stores: page.stores
        runId: page.params.runId ?? ""
    }
    readonly property bool narrow: width < 720

    objectName: "flowRunPage"
    implicitHeight: (model.found ? column.implicitHeight : notFound.implicitHeight) + 48

    Label {
        id: notFound
        objectName: "runNotFound"
        visible: !page.model.found
        x: 24
        y: 24
        text: "Flow not found."
        muted: true
    }

    ColumnLayout {
        id: column
        visible: page.model.found
        x: 24
        y: 16
        width: page.width - 48
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            visible: page.model.areas.count > 0
            spacing: 8
            Label { text: "Area"; font.weight: Font.Medium }
            ChoiceRow {
                Layout.fillWidth: true
                choices: page.model.areas
                onChosen: key => page.model.toggleArea(key)
            }
            ActionButton {
                objectName: "clearArea"
                visible: page.model.areaSet
                text: "Clear"
                variant: "ghost"
                implicitHeight: 28
                onClicked: page.model.clearArea()
            }
        }

        RowLayout {
            visible: page.narrow
            spacing: 6
            Repeater {
                model: [["board", "Board"], ["list", "List"], ["doc", "Doc"]]
                delegate: ActionButton {
                    required property var modelData
                    objectName: "view-" + modelData[0]
                    text: modelData[1]
                    implicitHeight: 30
                    variant: page.headerView === modelData[0] ? "primary" : "outline"
                    onClicked: page.headerViewRequested(modelData[0])
                }
            }
        }

        // Only the chosen view makes its rows: the list and the doc of a large run cost as
        // much as its board.
        RunBoard {
            visible: shown
            shown: page.headerView === "board"
            Layout.fillWidth: true
            stores: page.stores
            runId: page.model.runId
            columns: page.model.columns
            onOpenTask: taskId => page.navigateRequested("task", { taskId: taskId })
            onAddTask: status => page.newTaskRequested({ defaultStatus: status })
        }
        RunList {
            visible: shown
            shown: page.headerView === "list"
            Layout.fillWidth: true
            stores: page.stores
            runId: page.model.runId
            columns: page.model.columns
            taskCount: page.model.taskCount
            onOpenTask: taskId => page.navigateRequested("task", { taskId: taskId })
            onAddTask: status => page.newTaskRequested({ defaultStatus: status })
        }
        RunDoc {
            visible: shown
            shown: page.headerView === "doc"
            Layout.fillWidth: true
            stores: page.stores
            model: page.model
            narrow: page.narrow
            onAddTask: status => page.newTaskRequested({ defaultStatus: status })
        }
    }
}
