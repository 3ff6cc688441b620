pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Office

// "Overview": every task of the workspace at once, on a board of lanes by project or by area, or
// the team in the pixel office. The bar at the top switches views and counts the work.
Item {
    id: page
    required property Stores stores
    required property var params
    signal navigateRequested(string kind, var params)

    objectName: "overviewPage"
    implicitHeight: content.implicitHeight + 32

    readonly property OverviewBoardModel board: OverviewBoardModel {
        stores: page.stores
    }

    ColumnLayout {
        id: content
        x: 24
        y: 8
        width: page.width - 48
        spacing: 16

        // The view switch and the counts.
        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            Repeater {
                model: [["board", "Board", "grid"], ["office", "Office", "building"]]
                delegate: ActionButton {
                    required property var modelData
                    objectName: "view-" + modelData[0]
                    text: modelData[1]
                    iconName: modelData[2]
                    implicitHeight: 32
                    variant: page.board.view === modelData[0] ? "primary" : "ghost"
                    onClicked: page.board.view = modelData[0]
                }
            }
            Item { Layout.fillWidth: true }
            Row {
                visible: page.board.activeCount > 0
                spacing: 4
                Label {
                    objectName: "activeCount"
                    text: page.board.activeCount
                    color: Theme.primary
                    font.pixelSize: 12
                    font.weight: Font.Bold
                }
                Label { text: "active"; muted: true; font.pixelSize: 12 }
            }
            Label {
                objectName: "totalCount"
                text: page.board.totalText
                muted: true
                font.pixelSize: 12
            }
        }

        // The chosen view, made afresh on every switch: leaving the office lets its scene and
        // clock go.
        Loader {
            id: viewHost
            objectName: "viewHost"
            Layout.fillWidth: true
            Layout.topMargin: page.board.view === "office" ? 8 : 0
            function show() {
                if (page.board.view === "office")
                    setSource(Qt.resolvedUrl("OfficeView.qml"), { "stores": page.stores })
                else
                    setSource(Qt.resolvedUrl("OverviewBoardView.qml"), { "stores": page.stores, "board": page.board })
            }
            Component.onCompleted: show()
            Connections {
                target: page.board
                function onViewChanged() {
                    viewHost.show()
                }
            }
            Connections {
                target: viewHost.item
                ignoreUnknownSignals: true
                function onNavigateRequested(kind: string, params: var) {
                    page.navigateRequested(kind, params)
                }
            }
        }
    }
}
