import QtQuick
import Tarnwick.Ui
import Tarnwick.Updates

// The update banner across the top of the window: what the update state says, with
// "Update & Restart" and "Later" while a release is offered and "Dismiss" after a failure.
Rectangle {
    id: banner
    objectName: "updateBanner"
    required property UpdateState updates

    visible: updates.bannerVisible
    height: visible ? 40 : 0
    color: Theme.primary

    Text {
        objectName: "updateBannerText"
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: buttons.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        elide: Text.ElideRight
        text: banner.updates.bannerText
        font.family: Theme.fontSans
        font.pixelSize: 14
        color: Theme.primaryForeground
    }

    Row {
        id: buttons
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 14

        Rectangle {
            objectName: "updateInstall"
            visible: banner.updates.phase === UpdateState.Available
            anchors.verticalCenter: parent.verticalCenter
            width: installLabel.implicitWidth + 20
            height: 26
            radius: Theme.radius
            color: installArea.containsMouse ? "#4DFFFFFF" : "#33FFFFFF" // white at 20 %, more on hover
            Text {
                id: installLabel
                anchors.centerIn: parent
                text: "Update & Restart"
                font.family: Theme.fontSans
                font.pixelSize: 13
                font.weight: Font.Medium
                color: Theme.primaryForeground
            }
            MouseArea {
                id: installArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: banner.updates.install()
            }
        }
        Text {
            objectName: "updateDismiss"
            visible: banner.updates.phase === UpdateState.Available || banner.updates.phase === UpdateState.Error
            anchors.verticalCenter: parent.verticalCenter
            text: banner.updates.phase === UpdateState.Error ? "Dismiss" : "Later"
            font.family: Theme.fontSans
            font.pixelSize: 13
            color: "#99FFFFFF" // white at 60 %
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: banner.updates.dismiss()
            }
        }
    }
}
