pragma ComponentBehavior: Bound

import QtQuick
import Tarnwick.Ui
import Tarnwick.Layout

// The active workspace's button and its list of workspaces with "New workspace" and
// "Join with code".
Item {
    id: switcher
    required property WorkspaceSwitcherModel model
    required property var colors
    property bool collapsed: false
    signal createRequested
    signal joinRequested

    visible: model.hasActiveWorkspace
    implicitHeight: visible ? 36 : 0

    ButtonBase {
        id: button
        objectName: "workspaceSwitcher"
        anchors.fill: parent
        hoverEnabled: true
        onClicked: list.opened ? list.close() : list.open()
        background: Rectangle {
            radius: 6
            color: button.hovered ? switcher.colors.hover : "transparent"
        }
        contentItem: Item {
            Rectangle {
                id: square
                width: 20
                height: 20
                radius: 4
                x: switcher.collapsed ? (parent.width - width) / 2 : 8
                anchors.verticalCenter: parent.verticalCenter
                color: Theme.primary
                Text {
                    anchors.centerIn: parent
                    text: switcher.model.activeWorkspaceName.charAt(0)
                    font.family: Theme.fontSans
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: Theme.primaryForeground
                }
            }
            Text {
                visible: !switcher.collapsed
                anchors.left: square.right
                anchors.leftMargin: 8
                anchors.right: chevron.left
                anchors.verticalCenter: parent.verticalCenter
                text: switcher.model.activeWorkspaceName
                elide: Text.ElideRight
                font.family: Theme.fontSans
                font.pixelSize: 13
                font.weight: Font.Medium
                color: switcher.colors.text
            }
            Icon {
                id: chevron
                visible: !switcher.collapsed
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                name: "chevrons-up-down"
                size: 14
                color: switcher.colors.muted
            }
        }
    }

    Popover {
        id: list
        objectName: "workspaceList"
        y: button.height + 4
        width: Math.max(button.width, 200)
        surface: switcher.colors.listBackground
        outline: switcher.colors.listBorder
        padding: 6

        // The list takes the keyboard on the active workspace's row: Up and Down move through the
        // rows and actions, Enter chooses, Escape closes; the focus then returns to the button
        // when the button had it.
        property bool focusReturns: false
        onAboutToShow: focusReturns = button.activeFocus
        onOpened: {
            const rows = list.rows()
            const active = rows.findIndex(row => row.objectName === "workspaceRow_" + switcher.model.activeWorkspaceId)
            if (rows.length > 0) // the ring shows only when the keyboard opened the list
                rows[Math.max(active, 0)].forceActiveFocus(focusReturns ? Qt.TabFocusReason : Qt.OtherFocusReason)
        }
        onClosed: if (focusReturns) button.forceActiveFocus(Qt.TabFocusReason)
        function rows(): list<Item> {
            return Array.from(rowColumn.children).filter(row => row.objectName.startsWith("workspaceRow_")
                                                            || row.objectName.startsWith("workspaceAction_"))
        }

        contentItem: Column {
            id: rowColumn
            spacing: 2
            Keys.onUpPressed: list.stepFocus(list.rows(), -1)
            Keys.onDownPressed: list.stepFocus(list.rows(), 1)
            Text {
                leftPadding: 6
                bottomPadding: 4
                text: "Workspaces"
                font.family: Theme.fontSans
                font.pixelSize: 11
                font.weight: Font.Medium
                color: switcher.colors.listHeading
            }
            Repeater {
                model: switcher.model.workspaces
                delegate: ButtonBase {
                    id: row
                    required property string workspaceId
                    required property string name
                    required property string initial
                    required property bool active
                    objectName: "workspaceRow_" + workspaceId
                    width: list.availableWidth
                    height: 30
                    hoverEnabled: true
                    onClicked: {
                        list.close()
                        switcher.model.chooseWorkspace(row.workspaceId)
                    }
                    background: Rectangle {
                        radius: 4
                        color: row.hovered || row.visualFocus ? switcher.colors.listHover : "transparent"
                    }
                    contentItem: Row {
                        spacing: 8
                        leftPadding: 6
                        Rectangle {
                            width: 20
                            height: 20
                            radius: 4
                            anchors.verticalCenter: parent.verticalCenter
                            color: row.active ? Theme.primary : Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.15)
                            Text {
                                anchors.centerIn: parent
                                text: row.initial
                                font.family: Theme.fontSans
                                font.pixelSize: 11
                                color: row.active ? Theme.primaryForeground : Theme.primary
                            }
                        }
                        Text {
                            width: list.availableWidth - 60
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.name
                            elide: Text.ElideRight
                            font.family: Theme.fontSans
                            font.pixelSize: 13
                            color: switcher.colors.listText
                        }
                        Icon {
                            visible: row.active
                            anchors.verticalCenter: parent.verticalCenter
                            name: "check"
                            size: 14
                            color: Theme.primary
                        }
                    }
                }
            }
            Rectangle {
                width: list.availableWidth
                height: 1
                color: switcher.colors.listBorder
            }
            Repeater {
                model: [{ label: "New workspace", icon: "plus", action: "create" }, { label: "Join with code", icon: "arrow-left", action: "join" }]
                delegate: ButtonBase {
                    id: action
                    required property var modelData
                    objectName: "workspaceAction_" + modelData.action
                    width: list.availableWidth
                    height: 30
                    hoverEnabled: true
                    onClicked: {
                        list.close()
                        if (modelData.action === "create")
                            switcher.createRequested()
                        else
                            switcher.joinRequested()
                    }
                    background: Rectangle {
                        radius: 4
                        color: action.hovered || action.visualFocus ? switcher.colors.listHover : "transparent"
                    }
                    contentItem: Row {
                        spacing: 8
                        leftPadding: 8
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: action.modelData.icon
                            size: 14
                            color: switcher.colors.listAction
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: action.modelData.label
                            font.family: Theme.fontSans
                            font.pixelSize: 13
                            color: switcher.colors.listAction
                        }
                    }
                }
            }
        }
    }
}
