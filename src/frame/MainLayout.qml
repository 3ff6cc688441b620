import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Tarnwick.Ui
import Tarnwick.Frame

// The main layout: the sidebar on the left, the header over the current page on the right, and
// the hosting points for the application-wide dialogs. Its state and rules live in the
// LayoutViewModel (the context property `layoutModel` unless given).
Item {
    id: layout
    objectName: "mainLayout"
    property LayoutViewModel model: typeof layoutModel !== "undefined" ? layoutModel : null

    // The shortcuts and the drag strip act on the whole window, text fields included.
    readonly property Window hostWindow: Window.window
    onHostWindowChanged: if (model) model.attachWindow(hostWindow)
    Component.onCompleted: if (model) model.attachWindow(hostWindow)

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
            interactive: layout.model.pageScrolls
            contentWidth: width
            contentHeight: layout.model.pageScrolls ? Math.max(height, page.implicitHeight) : height
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            onContentYChanged: layout.model.scrolled = layout.model.pageScrolls && contentY > 0

            // Filled by the page issues: each kind maps to its page here. Until then the area
            // stays empty.
            Loader {
                id: page
                objectName: "pageHost"
                property string pageKind: layout.model.page
                width: pageArea.width
                height: layout.model.pageScrolls ? implicitHeight : pageArea.height
            }
            Connections {
                target: layout.model
                function onPageChanged() { pageArea.contentY = 0 }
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
        model: layout.model
        parent: header.bell
        x: header.bell.width - width
        y: header.bell.height + 6
        onOpenedChanged: layout.model.notificationsOpen = opened
        Connections {
            target: layout.model
            function onLayoutChanged() {
                if (!layout.model.notificationsOpen && notifications.opened)
                    notifications.close()
            }
        }
    }

    WorkspaceDialog {
        id: createDialog
        form: layout.model.createDialog
    }
    WorkspaceDialog {
        id: joinDialog
        form: layout.model.joinDialog
    }

    // Hosting points that later issues fill: the new-task dialog (with the presets of the view
    // model), the command palette, the shortcut sheet and the update banner.
    Loader {
        objectName: "newTaskHost"
        anchors.fill: parent
        active: false
    }
    Loader {
        objectName: "paletteHost"
        anchors.fill: parent
        active: false
    }
    Loader {
        objectName: "shortcutSheetHost"
        anchors.fill: parent
        active: false
    }
    Loader {
        objectName: "updateBannerHost"
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        active: false
    }
}
