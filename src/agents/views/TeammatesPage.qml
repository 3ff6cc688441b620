pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Agents

// "Teammates": the agent directory's org chart, the agents, the workspace's people and, for
// managers, the pending invites and the invite dialog. The page scrolls itself as one list, so
// only the rows in view are made, whatever the size of the team.
Item {
    id: page
    required property Stores stores
    required property var params
    // Set by the layout once the page is made.
    property AgentServices agentServices: null
    signal navigateRequested(string kind, var params)

    objectName: "teammatesPage"

    readonly property TeammatesPageModel model: TeammatesPageModel {
        stores: page.stores
        services: page.agentServices
        dark: Theme.dark
    }

    function openAgent(slug: string) {
        page.navigateRequested("teammate", { teammateId: slug, teammateType: "agent" })
    }
    function openPerson(userId: string) {
        page.navigateRequested("teammate", { teammateId: userId, teammateType: "human" })
    }

    ListView {
        id: rows
        objectName: "teammateRows"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        spacing: 8
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        model: page.model.rows
        // Margins rather than a header and footer: Qt 6.4 cannot make bound header components.
        topMargin: 16
        bottomMargin: 32

        // Each row holds every role of the joined list; only the part for its kind is made (a
        // repeater of one or none: a Loader cannot make bound components inside a delegate).
        delegate: Column {
            id: row
            required property string kind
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
            required property string userId
            required property string email
            required property var areaNames
            required property var areaColors
            required property string inviteId
            required property string code
            required property string title
            required property bool titleIsCode
            required property string detail
            readonly property real partWidth: rows.width - leftPadding - rightPadding

            width: rows.width
            leftPadding: 24
            rightPadding: 24

            Repeater {
                model: row.kind === "agent" ? 1 : 0
                delegate: AgentRow {
                    width: row.partWidth
                    slug: row.slug
                    name: row.name
                    job: row.job
                    initials: row.initials
                    skillChips: row.skillChips
                    moreSkills: row.moreSkills
                    statusLabel: row.statusLabel
                    badgeFill: row.badgeFill
                    badgeText: row.badgeText
                    badgeBorder: row.badgeBorder
                    taskCount: row.taskCount
                    onChosen: slug => page.openAgent(slug)
                }
            }
            Repeater {
                model: row.kind === "member" ? 1 : 0
                delegate: MemberRow {
                    width: row.partWidth
                    userId: row.userId
                    name: row.name
                    initials: row.initials
                    email: row.email
                    areaNames: row.areaNames
                    areaColors: row.areaColors
                    taskCount: row.taskCount
                    onChosen: userId => page.openPerson(userId)
                }
            }
            Repeater {
                model: row.kind === "invite" ? 1 : 0
                delegate: InviteRow {
                    width: row.partWidth
                    inviteId: row.inviteId
                    code: row.code
                    title: row.title
                    titleIsCode: row.titleIsCode
                    detail: row.detail
                    onCopyRequested: code => page.model.copyText(code)
                    onRevokeRequested: inviteId => page.model.revokeInvite(inviteId)
                }
            }
            // The agent directory.
            Repeater {
                model: row.kind === "directory" ? 1 : 0
                delegate: ColumnLayout {
                    width: row.partWidth
                    spacing: 14
                    Item { Layout.preferredHeight: 2 }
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
                        onAgentChosen: slug => page.openAgent(slug)
                    }
                }
            }
            Repeater {
                model: row.kind === "agentsHeading" ? 1 : 0
                delegate: Item {
                    width: row.partWidth
                    implicitHeight: 40
                    SectionHeading { anchors.bottom: parent.bottom; text: "Teammates" }
                }
            }
            Repeater {
                model: row.kind === "membersHeading" ? 1 : 0
                delegate: RowLayout {
                    width: row.partWidth
                    implicitHeight: 52
                    SectionHeading { text: "Team Members"; Layout.fillWidth: true; Layout.alignment: Qt.AlignBottom }
                    ActionButton {
                        objectName: "inviteButton"
                        Layout.alignment: Qt.AlignBottom
                        visible: page.model.isManager
                        text: "Invite"
                        iconName: "plus"
                        variant: "outline"
                        onClicked: inviteDialog.open()
                    }
                }
            }
            Repeater {
                model: row.kind === "invitesHeading" ? 1 : 0
                delegate: ColumnLayout {
                    objectName: "pendingInvites"
                    width: row.partWidth
                    spacing: 8
                    Item { Layout.preferredHeight: 12 }
                    SectionHeading { text: "Pending Invites" }
                    Label {
                        objectName: "invitesLoading"
                        visible: page.model.invitesLoading && page.model.invites.count === 0
                        text: "Loading…"
                        muted: true
                    }
                    Label {
                        objectName: "noInvites"
                        visible: !page.model.invitesLoading && page.model.invites.count === 0
                        text: "No pending invites."
                        muted: true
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
