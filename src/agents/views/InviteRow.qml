pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui

// One pending invite: who it is for (or its code, in a fixed-width font), its role and expiry,
// a copy button that shows a check mark for two seconds, and a revoke button.
Rectangle {
    id: inviteRow
    required property string inviteId
    required property string code
    required property string title
    required property bool titleIsCode
    required property string detail
    property bool copied: false
    signal copyRequested(string code)
    signal revokeRequested(string inviteId)

    objectName: "inviteRow-" + inviteId
    implicitHeight: 52
    radius: Theme.radius
    color: Theme.card
    border.color: Theme.border
    Timer { id: copiedTimer; interval: 2000; onTriggered: inviteRow.copied = false }
    RowLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 8
        ColumnLayout {
            spacing: 0
            Layout.fillWidth: true
            Text {
                text: inviteRow.title
                font.family: inviteRow.titleIsCode ? Theme.fontMono : Theme.fontSans
                font.pixelSize: 13
                color: Theme.foreground
            }
            Label { objectName: "inviteDetail"; text: inviteRow.detail; muted: true; font.pixelSize: 12 }
        }
        IconButton {
            objectName: "copyInvite"
            iconName: inviteRow.copied ? "check" : "doc"
            tooltip: "Copy invite code"
            onClicked: {
                inviteRow.copyRequested(inviteRow.code)
                inviteRow.copied = true
                copiedTimer.restart()
            }
        }
        IconButton {
            objectName: "revokeInvite"
            iconName: "x"
            tooltip: "Revoke invite"
            onClicked: inviteRow.revokeRequested(inviteRow.inviteId)
        }
    }
}
