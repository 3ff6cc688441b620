pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Agents

// "Teammates": the agent directory's org chart, the agents, the workspace's people and, for
// managers, the pending invites and the invite dialog.
Item {
    id: page
    required property Stores stores
    required property var params
    // Set by the layout once the page is made.
    property AgentServices agentServices: null
    signal navigateRequested(string kind, var params)

    objectName: "teammatesPage"
    implicitHeight: column.implicitHeight + 48

    readonly property TeammatesPageModel model: TeammatesPageModel {
        stores: page.stores
        services: page.agentServices
        dark: Theme.dark
    }

    ColumnLayout {
        id: column
        x: 24
        y: 16
        width: page.width - 48
        spacing: 14

        // The agent directory.
        ColumnLayout {
            spacing: 2
            SectionHeading { text: "Agent Directory" }
            Label { muted: true; font.pixelSize: 13; text: "Your AI workforce across every function" }
        }
        Spinner {
            objectName: "catalogSpinner"
            visible: page.model.catalogLoading
        }
        OrgChart {
            objectName: "orgChart"
            Layout.fillWidth: true
            model: page.model.orgChart
            onAgentChosen: slug => page.navigateRequested("teammate", { teammateId: slug, teammateType: "agent" })
        }

        // The agents.
        SectionHeading { text: "Teammates"; Layout.topMargin: 12 }
        Repeater {
            model: page.model.agents
            delegate: Rectangle {
                id: agentRow
                required property string slug
                required property string name
                required property string job
                required property string initials
                required property var skillChips
                required property string moreSkills
                required property string statusLabel
                required property color badgeFill
                required property color badgeText
                required property color badgeBorder
                required property string taskCount
                objectName: "agentRow-" + slug
                Layout.fillWidth: true
                implicitHeight: 56
                radius: Theme.radius
                color: agentHover.hovered ? Theme.muted : Theme.card
                border.color: Theme.border
                HoverHandler { id: agentHover }
                TapHandler {
                    onTapped: page.navigateRequested("teammate", { teammateId: agentRow.slug, teammateType: "agent" })
                }
                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 10
                    spacing: 10
                    Avatar { initials: agentRow.initials }
                    ColumnLayout {
                        spacing: 0
                        Layout.preferredWidth: 220
                        Label { text: agentRow.name; font.weight: Font.DemiBold; elide: Text.ElideRight; Layout.fillWidth: true }
                        Label { text: agentRow.job; muted: true; font.pixelSize: 12; elide: Text.ElideRight; Layout.fillWidth: true }
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 4
                        Repeater {
                            model: agentRow.skillChips
                            delegate: Chip {
                                required property string modelData
                                text: modelData
                                monospace: false
                            }
                        }
                        Chip {
                            visible: agentRow.moreSkills.length > 0
                            text: agentRow.moreSkills
                            monospace: false
                        }
                    }
                    Badge {
                        objectName: "agentStatus-" + agentRow.slug
                        text: agentRow.statusLabel
                        color: agentRow.badgeFill
                        border.color: agentRow.badgeBorder
                        textColor: agentRow.badgeText
                    }
                    Label {
                        objectName: "agentTasks-" + agentRow.slug
                        text: agentRow.taskCount
                        muted: true
                        font.pixelSize: 12
                        Layout.preferredWidth: 90
                        horizontalAlignment: Text.AlignRight
                    }
                }
            }
        }

        // The people.
        RowLayout {
            Layout.topMargin: 12
            Layout.fillWidth: true
            SectionHeading { text: "Team Members"; Layout.fillWidth: true }
            ActionButton {
                objectName: "inviteButton"
                visible: page.model.isManager
                text: "Invite"
                iconName: "plus"
                variant: "outline"
                onClicked: inviteDialog.open()
            }
        }
        Repeater {
            model: page.model.members
            delegate: Rectangle {
                id: memberRow
                required property string userId
                required property string name
                required property string initials
                required property string email
                required property var areaNames
                required property var areaColors
                required property string taskCount
                objectName: "memberRow-" + userId
                Layout.fillWidth: true
                implicitHeight: 56
                radius: Theme.radius
                color: memberHover.hovered ? Theme.muted : Theme.card
                border.color: Theme.border
                HoverHandler { id: memberHover }
                TapHandler {
                    onTapped: page.navigateRequested("teammate", { teammateId: memberRow.userId, teammateType: "human" })
                }
                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 10
                    spacing: 10
                    Avatar { initials: memberRow.initials }
                    ColumnLayout {
                        spacing: 0
                        Layout.preferredWidth: 220
                        Label { objectName: "memberName"; text: memberRow.name; font.weight: Font.DemiBold; elide: Text.ElideRight; Layout.fillWidth: true }
                        Label { text: memberRow.email; muted: true; font.pixelSize: 12; elide: Text.ElideRight; Layout.fillWidth: true }
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 4
                        Repeater {
                            model: memberRow.areaNames
                            delegate: Chip {
                                required property string modelData
                                required property int index
                                text: modelData
                                monospace: false
                                textColor: memberRow.areaColors[index]
                            }
                        }
                    }
                    Badge { text: "Human" }
                    Label {
                        text: memberRow.taskCount
                        muted: true
                        font.pixelSize: 12
                        Layout.preferredWidth: 90
                        horizontalAlignment: Text.AlignRight
                    }
                }
            }
        }

        // Pending invites, for managers.
        ColumnLayout {
            objectName: "pendingInvites"
            visible: page.model.isManager
            Layout.topMargin: 12
            Layout.fillWidth: true
            spacing: 8
            SectionHeading { text: "Pending Invites" }
            Label {
                objectName: "invitesLoading"
                visible: page.model.invitesLoading && invites.count === 0
                text: "Loading…"
                muted: true
            }
            Label {
                objectName: "noInvites"
                visible: !page.model.invitesLoading && invites.count === 0
                text: "No pending invites."
                muted: true
            }
            Repeater {
                id: invites
                model: page.model.invites
                delegate: Rectangle {
                    id: inviteRow
                    required property string inviteId
                    required property string code
                    required property string title
                    required property bool titleIsCode
                    required property string detail
                    property bool copied: false
                    objectName: "inviteRow-" + inviteId
                    Layout.fillWidth: true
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
                                page.model.copyText(inviteRow.code)
                                inviteRow.copied = true
                                copiedTimer.restart()
                            }
                        }
                        IconButton {
                            objectName: "revokeInvite"
                            iconName: "x"
                            tooltip: "Revoke invite"
                            onClicked: page.model.revokeInvite(inviteRow.inviteId)
                        }
                    }
                }
            }
        }
    }

    InviteDialog {
        id: inviteDialog
        model: page.model.inviteDialog
        onCopyRequested: text => page.model.copyText(text)
    }
}
