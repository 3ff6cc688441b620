pragma ComponentBehavior: Bound

import QtQuick
import Tarnwick.Ui
import Tarnwick.Layout

// The 56-pixel header over the page: back button and title on the left; the page's actions,
// search and the notifications bell on the right.
Rectangle {
    id: header
    required property LayoutViewModel model
    readonly property NavigationModel navigation: model.navigation
    signal bellToggled
    readonly property Item bell: bellButton

    objectName: "header"
    height: 56
    color: navigation.kind === PageKind.Dashboard && !navigation.scrolled ? "transparent" : Theme.background

    Rectangle {
        visible: header.navigation.scrolled
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.border
    }
    Rectangle {
        visible: header.navigation.scrolled
        anchors.top: parent.bottom
        width: parent.width
        height: 4
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0, 0, 0, Theme.dark ? 0.25 : 0.06) }
            GradientStop { position: 1; color: "transparent" }
        }
    }

    Row {
        id: left
        anchors.left: parent.left
        anchors.leftMargin: 24
        anchors.right: right.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        IconButton {
            objectName: "backButton"
            visible: header.navigation.backVisible
            anchors.verticalCenter: parent.verticalCenter
            iconName: "chevron-left"
            tooltip: "Back"
            onClicked: header.navigation.goBack()
        }
        HeaderTitleField {
            visible: header.navigation.titleEditable
            width: left.width - (header.navigation.backVisible ? 40 : 0)
            anchors.verticalCenter: parent.verticalCenter
            navigation: header.navigation
        }
        Text {
            objectName: "headerTitle"
            visible: !header.navigation.titleEditable && text.length > 0
            anchors.verticalCenter: parent.verticalCenter
            text: header.navigation.headerTitle
            elide: Text.ElideRight
            font.family: Theme.fontSans
            font.pixelSize: header.navigation.scrolled ? 18 : 24
            font.weight: Font.DemiBold
            color: Theme.foreground
            Behavior on font.pixelSize {
                NumberAnimation { duration: 250 }
            }
        }
    }

    Row {
        id: right
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Repeater {
            model: header.navigation.headerViews
            delegate: IconButton {
                required property string modelData
                objectName: "runView_" + modelData
                iconName: modelData
                tooltip: modelData.charAt(0).toUpperCase() + modelData.slice(1)
                highlighted: header.navigation.headerView === modelData
                onClicked: header.navigation.headerView = modelData
            }
        }

        ButtonBase {
            id: search
            objectName: "searchButton"
            height: 32
            width: 32 + (hovered && chip.visible ? chip.width + 6 : 0)
            hoverEnabled: true
            focusPolicy: Qt.TabFocus
            Accessible.name: "Search (" + header.model.searchShortcut + ")"
            Accessible.description: Accessible.name
            ThemedToolTip {
                visible: search.hovered && !header.model.overlays.paletteOpen
                text: search.Accessible.name
            }
            onClicked: header.model.overlays.paletteOpen = !header.model.overlays.paletteOpen
            Behavior on width {
                NumberAnimation { duration: 150 }
            }
            background: Rectangle {
                radius: Theme.radius
                color: search.hovered ? Theme.accent : "transparent"
            }
            contentItem: Item {
                clip: true
                Icon {
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    name: "search"
                    size: 16
                    color: search.hovered ? Theme.foreground : Theme.mutedForeground
                }
                Chip {
                    id: chip
                    objectName: "searchChip"
                    x: 30
                    anchors.verticalCenter: parent.verticalCenter
                    opacity: search.hovered ? 1 : 0
                    text: header.model.searchShortcut
                    Behavior on opacity {
                        NumberAnimation { duration: 150 }
                    }
                }
            }
        }

        IconButton {
            id: bellButton
            objectName: "bellButton"
            iconName: "bell"
            tooltip: "Notifications"
            tooltipHidden: header.model.overlays.notificationsOpen // it would cover the panel
            highlighted: header.model.overlays.notificationsOpen
            onClicked: header.bellToggled()
            Rectangle {
                objectName: "unreadBadge"
                visible: header.model.notifications.unreadBadge.length > 0
                x: parent.width - width / 2 - 6
                y: 2
                height: 16
                width: Math.max(16, badgeText.implicitWidth + 8)
                radius: 8
                color: Theme.urgent
                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    text: header.model.notifications.unreadBadge
                    font.family: Theme.fontSans
                    font.pixelSize: 10
                    font.weight: Font.DemiBold
                    color: "white"
                }
            }
        }
    }
}
