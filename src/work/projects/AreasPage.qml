pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Work.Projects

// "Areas": the active workspace's areas, each opening its page, and the area dialog.
Item {
    id: page
    required property Stores stores
    required property var params
    signal navigateRequested(string kind, var params)

    objectName: "areasPage"
    implicitHeight: 480

    readonly property ProjectActions actions: ProjectActions {
        stores: page.stores
    }
    readonly property AreaListModel areas: AreaListModel {
        store: page.stores.projects
        workspaceId: page.stores.workspaces.activeWorkspaceId
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        anchors.topMargin: 8
        spacing: 8

        ColumnLayout {
            visible: areaList.count === 0
            spacing: 6
            Label { text: "No areas yet"; font.weight: Font.DemiBold }
            Label { muted: true; text: "Areas help you organise projects by team or function." }
            ActionButton {
                objectName: "newAreaEmpty"
                text: "New Area"
                iconName: "plus"
                onClicked: dialog.start()
            }
        }

        Repeater {
            id: areaList
            model: page.areas
            delegate: Item {
                id: entry
                required property string id
                required property string name
                required property color color
                objectName: "areaEntry-" + id
                Layout.fillWidth: true
                implicitHeight: 52
                Rectangle {
                    anchors.fill: parent
                    radius: Theme.radius
                    color: hover.hovered ? Theme.muted : Theme.card
                    border.color: Theme.border
                }
                HoverHandler { id: hover }
                TapHandler { onTapped: page.navigateRequested("area", { areaId: entry.id }) }
                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 10
                    spacing: 10
                    Rectangle {
                        implicitWidth: 28
                        implicitHeight: 28
                        radius: 7
                        color: entry.color
                        opacity: 0.85
                    }
                    Label {
                        Layout.fillWidth: true
                        text: entry.name
                        font.weight: Font.DemiBold
                    }
                    Label {
                        muted: true
                        readonly property int projects: page.actions.projectCountForArea(entry.id)
                        text: projects + " project" + (projects === 1 ? "" : "s")
                    }
                }
            }
        }

        ActionButton {
            objectName: "newArea"
            visible: areaList.count > 0
            variant: "outline"
            iconName: "plus"
            text: "New area"
            onClicked: dialog.start()
        }
        Item { Layout.fillHeight: true }
    }

    AreaDialog {
        id: dialog
        actions: page.actions
    }
}
