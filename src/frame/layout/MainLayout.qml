pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Tarnwick.Ui
import Tarnwick.Layout
import Tarnwick.Work.Tasks
import Tarnwick.Updates

// The main layout: the sidebar on the left, the header over the current page on the right, and
// the hosting points for the application-wide dialogs. Its state and rules live in the
// LayoutViewModel and its parts; the page shown is the current row of the page table.
Item {
    id: layout
    objectName: "mainLayout"
    required property LayoutViewModel model
    readonly property NavigationModel navigation: model.navigation

    // The shortcuts and the drag strip act on the whole window, text fields included.
    readonly property var hostWindow: Window.window
    onHostWindowChanged: model.shortcuts.attachWindow(hostWindow)
    Component.onCompleted: model.shortcuts.attachWindow(hostWindow)

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    Sidebar {
        id: sidebar
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        model: layout.model
        onCreateWorkspace: createDialog.open()
        onJoinWorkspace: joinDialog.open()
    }

    Item {
        id: main
        anchors.left: sidebar.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        Flickable {
            id: pageArea
            objectName: "pageArea"
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            clip: true
            interactive: layout.navigation.pageScrolls
            contentWidth: width
            contentHeight: layout.navigation.pageScrolls ? Math.max(height, page.implicitHeight) : height
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            onContentYChanged: layout.navigation.scrolled = layout.navigation.pageScrolls && contentY > 0

            // The page of the table's current row, made afresh on every navigation with the
            // stores and its parameters; it builds its own models from them.
            Loader {
                id: page
                objectName: "pageHost"
                focus: true // a focus scope: the field a page marks as focused gets the keyboard
                width: pageArea.width
                height: layout.navigation.pageScrolls ? implicitHeight : pageArea.height
                function show() {
                    setSource(layout.navigation.pageSource,
                              { "stores": layout.model.stores, "params": layout.navigation.params })
                }
                Component.onCompleted: show()
                onLoaded: {
                    if (page.item && "services" in page.item)
                        page.item["services"] = layout.model.pageServices
                    if (page.item && "docServices" in page.item)
                        page.item["docServices"] = layout.model.docServices
                    if (page.item && "agentServices" in page.item)
                        page.item["agentServices"] = layout.model.agentServices
                    if (page.item && "voiceServices" in page.item)
                        page.item["voiceServices"] = layout.model.voiceServices
                    // The task page shows the agents' panel for agent tasks in its slot.
                    if (page.item && "agentPanelSource" in page.item)
                        page.item["agentPanelSource"] = "qrc:/Tarnwick/Agents/AgentPanel.qml"
                    passHeaderView()
                }
                function passHeaderView() {
                    if (item && item.hasOwnProperty("headerView"))
                        item.headerView = layout.navigation.headerView
                }
            }
            // What pages ask of the layout: another page, the new-task dialog with presets.
            Connections {
                target: page.item
                ignoreUnknownSignals: true
                function onNavigateRequested(kind, params) {
                    layout.navigation.navigateByName(kind, params)
                }
                function onNewTaskRequested(presets) {
                    layout.model.overlays.openNewTaskWith(presets)
                }
                function onHeaderViewRequested(view) {
                    layout.navigation.headerView = view
                }
            }
            // Pages with views (board, list, doc) show the one the header's switch chose.
            Connections {
                target: layout.navigation
                function onHeaderViewChanged() {
                    page.passHeaderView()
                }
            }
            Connections {
                target: layout.navigation
                function onPageChanged() {
                    pageArea.contentY = 0
                    page.show()
                }
            }
        }

        Header {
            id: header
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            model: layout.model
            onBellToggled: notifications.opened ? notifications.close() : notifications.open()
        }
    }

    NotificationsPanel {
        id: notifications
        model: layout.model.notifications
        parent: header.bell
        x: header.bell.width - width
        y: header.bell.height + 6
        onOpenedChanged: layout.model.overlays.notificationsOpen = opened
        Connections {
            target: layout.model.overlays
            function onChanged() {
                if (!layout.model.overlays.notificationsOpen && notifications.opened)
                    notifications.close()
            }
        }
    }

    WorkspaceDialog {
        id: createDialog
        form: layout.model.workspaces.createDialog
    }
    WorkspaceDialog {
        id: joinDialog
        form: layout.model.workspaces.joinDialog
    }

    // The new-task dialog, opened with the presets of the page shown.
    NewTaskDialogModel {
        id: newTaskForm
        stores: layout.model.stores
        userId: layout.model.userId
    }
    NewTaskDialog {
        id: newTaskDialog
        form: newTaskForm
        voiceServices: layout.model.voiceServices
        readonly property bool wanted: layout.model.overlays.newTaskOpen
        onWantedChanged: {
            if (wanted) {
                openWith({
                    defaultRunId: layout.model.overlays.newTaskRunId,
                    defaultStatus: layout.model.overlays.newTaskStatus,
                    defaultDestination: layout.model.overlays.newTaskDestination
                })
            } else {
                close()
            }
        }
        onClosed: layout.model.overlays.closeNewTask()
    }
    // The command palette and the shortcut sheet, made afresh at each opening (their state lives
    // only while they are open) and dropped when closed.
    Loader {
        id: paletteHost
        objectName: "paletteHost"
        anchors.fill: parent
        z: 10
        readonly property bool wanted: layout.model.overlays.paletteOpen
        onWantedChanged: {
            if (wanted) {
                setSource("qrc:/Tarnwick/Palette/CommandPalette.qml", {
                    "stores": layout.model.stores,
                    "navigation": layout.navigation,
                    "overlays": layout.model.overlays
                })
            } else {
                source = ""
            }
        }
    }
    Loader {
        id: sheetHost
        objectName: "shortcutSheetHost"
        anchors.fill: parent
        z: 10
        readonly property bool wanted: layout.model.overlays.shortcutSheetOpen
        onWantedChanged: {
            if (wanted)
                setSource("qrc:/Tarnwick/Palette/ShortcutSheet.qml", { "overlays": layout.model.overlays })
            else
                source = ""
        }
    }
    // The update banner, across the top of the window over everything else.
    Loader {
        objectName: "updateBannerHost"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        z: 20
        // Loaded by URL like the other overlays: an inline component under bound component
        // behaviour was refused by the Loader ("outside its creation context"), so no banner showed.
        readonly property UpdateState updates: layout.model.updates
        onUpdatesChanged: load()
        Component.onCompleted: load()
        function load(): void {
            if (updates)
                setSource("qrc:/Tarnwick/Updates/UpdateBanner.qml", { "updates": updates })
            else
                source = ""
        }
    }
}
