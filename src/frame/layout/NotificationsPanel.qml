pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tarnwick.Ui
import Tarnwick.Layout

// The notifications panel under the bell: heading, "Mark all read", the list newest first, or a
// bell with "Nothing yet".
Popover {
    id: panel
    required property NotificationsPanelModel model

    objectName: "notificationsPanel"
    width: 320
    padding: 0
    // The bell toggles the panel itself; a press on it must not close and reopen it.
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent

    // The panel takes the keyboard on its newest entry: Up and Down move through the entries,
    // Enter opens one, Escape closes; the focus then returns to the bell when the bell had it.
    property bool focusReturns: false
    onAboutToShow: focusReturns = panel.parent.activeFocus
    onOpened: {
        list.currentIndex = 0
        list.positionViewAtBeginning()
        if (list.currentItem) // the ring shows only when the keyboard opened the panel
            list.currentItem.forceActiveFocus(focusReturns ? Qt.TabFocusReason : Qt.OtherFocusReason)
    }
    onClosed: if (focusReturns) panel.parent.forceActiveFocus(Qt.TabFocusReason)
    function stepEntry(step: int) {
        if (list.count === 0)
            return
        list.currentIndex = Math.max(0, Math.min(list.count - 1, list.currentIndex + step))
        list.positionViewAtIndex(list.currentIndex, ListView.Contain)
        list.currentItem.forceActiveFocus(Qt.TabFocusReason)
    }

    contentItem: Column {
        Item {
            id: heading
            width: panel.width
            height: 44
            Label {
                anchors.left: parent.left
                anchors.leftMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                text: "Notifications"
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
            ButtonBase {
                id: markAll
                objectName: "markAllRead"
                visible: panel.model.unreadCount > 0
                // Templates have no size of their own: take the label's.
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                hoverEnabled: true
                onClicked: panel.model.markAllRead()
                contentItem: Text {
                    text: "Mark all read"
                    font.family: Theme.fontSans
                    font.pixelSize: 12
                    color: markAll.hovered ? Theme.foreground : Theme.primary
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.border
            }
        }
        Column {
            id: empty
            visible: panel.model.count === 0
            width: panel.width
            topPadding: 28
            bottomPadding: 28
            spacing: 8
            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "bell"
                size: 24
                color: Theme.mutedForeground
            }
            Label {
                objectName: "notificationsEmpty"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Nothing yet"
                muted: true
                font.pixelSize: 13
            }
        }
        ListView {
            id: list
            objectName: "notificationsList"
            visible: count > 0
            width: panel.width
            height: Math.min(contentHeight, 384)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: panel.model
            ScrollBar.vertical: ScrollBar {}
            Keys.onUpPressed: panel.stepEntry(-1)
            Keys.onDownPressed: panel.stepEntry(1)
            delegate: ButtonBase {
                id: entry
                required property var model
                objectName: "notification_" + model.id
                width: list.width
                height: body.y + body.height + 10
                hoverEnabled: true
                onClicked: panel.model.openNotification(entry.model.id)
                background: Rectangle {
                    color: entry.hovered || entry.visualFocus ? Theme.accent
                                         : !entry.model.read ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.06) : "transparent"
                    Rectangle {
                        visible: !entry.model.read
                        width: 2
                        height: parent.height
                        color: Theme.primary
                    }
                }
                Text {
                    id: title
                    x: 14
                    y: 10
                    width: entry.width - 28 - age.width - 8
                    text: entry.model.title
                    elide: Text.ElideRight
                    font.family: Theme.fontSans
                    font.pixelSize: 13
                    font.weight: entry.model.read ? Font.Normal : Font.DemiBold
                    color: Theme.foreground
                }
                Text {
                    id: age
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    y: 11
                    text: entry.model.age
                    font.family: Theme.fontSans
                    font.pixelSize: 11
                    color: Theme.mutedForeground
                }
                Text {
                    id: body
                    x: 14
                    anchors.top: title.bottom
                    anchors.topMargin: 2
                    width: entry.width - 28
                    text: entry.model.body
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.family: Theme.fontSans
                    font.pixelSize: 12
                    color: Theme.mutedForeground
                }
            }
        }
    }
}
