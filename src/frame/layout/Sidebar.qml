pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Tarnwick.Ui
import Tarnwick.Layout

// The sidebar: logo, workspace switcher, navigation list and the bottom bar with the user,
// the sync indicator, settings and the collapse button. 224 pixels wide, 48 collapsed.
Rectangle {
    id: sidebar
    required property LayoutViewModel model
    readonly property bool collapsed: model.sidebarCollapsed
    readonly property SidebarPalette colors: SidebarPalette { dark: Theme.dark }
    signal createWorkspace
    signal joinWorkspace

    objectName: "sidebar"
    width: collapsed ? 48 : 224
    clip: true
    color: colors.background
    Behavior on width {
        NumberAnimation { duration: 250; easing.type: Easing.InOutQuad }
    }

    SidebarGrain {
        anchors.fill: parent
    }
    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: sidebar.colors.border
    }

    Column {
        id: top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 40
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 12

        Row {
            spacing: 8
            Rectangle {
                objectName: "sidebarLogo"
                width: 28
                height: 28
                radius: 7
                color: Theme.primary
                Icon {
                    anchors.centerIn: parent
                    name: "vault"
                    size: 16
                    color: Theme.primaryForeground
                }
            }
            Text {
                visible: !sidebar.collapsed
                anchors.verticalCenter: parent.verticalCenter
                text: "Tarnwick"
                font.family: Theme.fontSans
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: sidebar.colors.text
            }
        }
        Column {
            width: parent.width
            spacing: 4
            visible: sidebar.model.workspaces.hasActiveWorkspace
            Text {
                visible: !sidebar.collapsed
                leftPadding: 4
                text: "Workspace"
                font.family: Theme.fontSans
                font.pixelSize: 10
                font.weight: Font.DemiBold
                font.capitalization: Font.AllUppercase
                font.letterSpacing: 0.6
                color: sidebar.colors.muted
            }
            WorkspaceSwitcher {
                width: parent.width
                model: sidebar.model.workspaces
                colors: sidebar.colors
                collapsed: sidebar.collapsed
                onCreateRequested: sidebar.createWorkspace()
                onJoinRequested: sidebar.joinWorkspace()
            }
        }
    }

    Flickable {
        id: nav
        objectName: "sidebarNavigation"
        anchors.top: top.bottom
        anchors.topMargin: 12
        anchors.bottom: bottomBar.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        contentHeight: navColumn.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        // At the window's smallest height the list can be longer than its place: a fade at the
        // bottom then says more lies below (sidebarMoreBelow).
        readonly property bool overflows: contentHeight > height
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        // An entry reached by the keyboard is scrolled into view.
        function reveal(entry: Item) {
            const top = entry.mapToItem(navColumn, 0, 0).y
            if (top < contentY)
                contentY = top
            else if (top + entry.height > contentY + height)
                contentY = top + entry.height - height
        }

        Column {
            id: navColumn
            width: nav.width
            spacing: 2

            Repeater {
                model: sidebar.model.navEntries
                delegate: Column {
                    id: slot
                    required property int index
                    required property string group
                    required property string label
                    required property int page
                    required property string icon
                    required property string shortcut
                    required property string tooltip
                    required property bool firstOfGroup
                    required property bool groupOpen
                    width: navColumn.width
                    spacing: 2

                    Rectangle {
                        visible: slot.firstOfGroup && slot.index > 0
                        width: parent.width
                        height: 1
                        color: sidebar.colors.divider
                    }
                    Item {
                        visible: slot.firstOfGroup && slot.index > 0
                        width: 1
                        height: 4
                    }
                    Text {
                        visible: slot.index === 0 && !sidebar.collapsed
                        leftPadding: 8
                        text: "Home"
                        font.family: Theme.fontSans
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                        font.capitalization: Font.AllUppercase
                        color: sidebar.colors.muted
                    }
                    ButtonBase {
                        id: groupHeader
                        objectName: "navGroup_" + slot.group
                        visible: slot.firstOfGroup && slot.group.length > 0 && !sidebar.collapsed
                        width: parent.width
                        height: 24
                        hoverEnabled: true
                        onClicked: {
                            if (slot.group === "Workspace")
                                sidebar.model.workspaceGroupOpen = !sidebar.model.workspaceGroupOpen
                            else
                                sidebar.model.personalGroupOpen = !sidebar.model.personalGroupOpen
                        }
                        contentItem: Row {
                            spacing: 4
                            leftPadding: 8
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: slot.group
                                font.family: Theme.fontSans
                                font.pixelSize: 10
                                font.weight: Font.DemiBold
                                font.capitalization: Font.AllUppercase
                                color: groupHeader.hovered ? sidebar.colors.text : sidebar.colors.muted
                            }
                            Icon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: slot.groupOpen ? "chevron-down" : "chevron-right"
                                size: 12
                                color: sidebar.colors.muted
                            }
                        }
                    }
                    SidebarEntry {
                        id: navEntry
                        visible: slot.groupOpen || sidebar.collapsed
                        width: sidebar.collapsed ? 32 : parent.width
                        colors: sidebar.colors
                        collapsed: sidebar.collapsed
                        label: slot.label
                        iconName: slot.icon
                        shortcut: slot.shortcut
                        tooltip: slot.tooltip
                        highlighted: sidebar.model.navigation.highlightedEntry === slot.page
                        onClicked: sidebar.model.navigation.navigate(slot.page)
                        onActiveFocusChanged: if (activeFocus) nav.reveal(navEntry)
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "sidebarMoreBelow"
        anchors.bottom: nav.bottom
        anchors.left: nav.left
        anchors.right: nav.right
        height: 24
        visible: nav.overflows && !nav.atYEnd
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: sidebar.colors.background }
        }
    }

    Rectangle {
        id: bottomBar
        objectName: "sidebarBottomBar"
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.rightMargin: 1
        height: sidebar.collapsed ? bottomColumn.height + 16 : 52
        color: sidebar.colors.bottomBar
        Rectangle {
            width: parent.width
            height: 1
            color: sidebar.colors.divider
        }

        Row {
            id: bottomRow
            visible: !sidebar.collapsed
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 6
            spacing: 8
            UserBadge {
                anchors.verticalCenter: parent.verticalCenter
                initials: sidebar.model.initials
            }
            Text {
                objectName: "displayName"
                width: bottomRow.width - 28 - 3 * 32 - 3 * bottomRow.spacing
                anchors.verticalCenter: parent.verticalCenter
                text: sidebar.model.displayName
                elide: Text.ElideRight
                font.family: Theme.fontSans
                font.pixelSize: 13
                font.weight: Font.Medium
                color: sidebar.colors.text
            }
            SyncIndicatorButton {
                anchors.verticalCenter: parent.verticalCenter
                tooltipSide: "above"
                sync: sidebar.model.sync
                onOpenSettings: sidebar.model.navigation.navigate(PageKind.Settings)
            }
            IconButton {
                objectName: "settingsButton"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "gear"
                tooltip: "Settings"
                tooltipSide: "above"
                highlighted: sidebar.model.navigation.kind === PageKind.Settings
                onClicked: sidebar.model.navigation.navigate(PageKind.Settings)
            }
            IconButton {
                objectName: "collapseButton"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "panel"
                tooltip: "Collapse sidebar"
                tooltipSide: "above"
                onClicked: sidebar.model.toggleSidebar()
            }
        }
        Column {
            id: bottomColumn
            visible: sidebar.collapsed
            anchors.top: parent.top
            anchors.topMargin: 8
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 6
            UserBadge {
                anchors.horizontalCenter: parent.horizontalCenter
                initials: sidebar.model.initials
            }
            SyncIndicatorButton {
                tooltipSide: "right"
                tooltipGap: 14
                sync: sidebar.model.sync
                onOpenSettings: sidebar.model.navigation.navigate(PageKind.Settings)
            }
            IconButton {
                objectName: "settingsButtonCollapsed"
                iconName: "gear"
                tooltip: "Settings"
                tooltipSide: "right"
                tooltipGap: 14
                highlighted: sidebar.model.navigation.kind === PageKind.Settings
                onClicked: sidebar.model.navigation.navigate(PageKind.Settings)
            }
            IconButton {
                objectName: "expandButton"
                iconName: "panel"
                tooltip: "Expand sidebar"
                tooltipSide: "right"
                tooltipGap: 14
                onClicked: sidebar.model.toggleSidebar()
            }
        }
    }
}
