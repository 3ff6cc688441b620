pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Cloud.Voice
import Tarnwick.Work.Projects

// "Projects" and "My projects": the scope's projects as a sortable list or as a timeline, with
// the project dialog for creating and editing and a confirmation before deleting.
Item {
    id: page
    required property Stores stores
    required property var params
    // Voice input for the project dialog; the layout sets it.
    property VoiceServices voiceServices: null
    property bool personal: false
    property string view: "list"
    signal navigateRequested(string kind, var params)

    objectName: "projectsPage"
    implicitHeight: 480

    function openProject(projectId: string) {
        page.navigateRequested("project", { projectId: projectId })
    }

    function confirmDelete(projectId: string, name: string) {
        deleteDialog.projectId = projectId
        deleteDialog.projectName = name
        deleteDialog.open()
    }

    readonly property ProjectActions actions: ProjectActions {
        stores: page.stores
    }

    // "My projects" adopts personal project folders made outside the app.
    readonly property PersonalProjectScan personalScan: PersonalProjectScan {
        stores: page.stores
        enabled: page.personal
    }

    readonly property ProjectTableModel table: ProjectTableModel {
        stores: page.stores
        personal: page.personal
        accentColor: Theme.primary
        mutedColor: Theme.mutedForeground
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        anchors.topMargin: 8
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            Repeater {
                model: [["list", "List"], ["timeline", "Timeline"]]
                delegate: ActionButton {
                    required property var modelData
                    objectName: "view-" + modelData[0]
                    text: modelData[1]
                    variant: page.view === modelData[0] ? "primary" : "ghost"
                    onClicked: page.view = modelData[0]
                }
            }
            Item { Layout.fillWidth: true }
            ActionButton {
                objectName: "newProject"
                iconName: "plus"
                text: "New Project"
                onClicked: dialog.openFor("")
            }
        }

        Label {
            objectName: "noProjects"
            visible: page.table.count === 0
            muted: true
            text: "No projects yet."
        }

        // Holds the bar and the message at the top while neither view shows.
        Item {
            visible: page.table.count === 0
            Layout.fillHeight: true
        }

        ProjectList {
            id: list
            visible: page.view === "list" && page.table.count > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: page.table
            onOpenRequested: projectId => page.openProject(projectId)
            onEditRequested: projectId => dialog.openFor(projectId)
            onDeleteRequested: (projectId, name) => page.confirmDelete(projectId, name)
        }

        ProjectTimeline {
            visible: page.view === "timeline" && page.table.count > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            stores: page.stores
            personal: page.personal
            onOpenRequested: projectId => page.openProject(projectId)
            onEditRequested: projectId => dialog.openFor(projectId)
            onDeleteRequested: (projectId, name) => page.confirmDelete(projectId, name)
        }
    }

    ProjectDialog {
        id: dialog
        stores: page.stores
        voiceServices: page.voiceServices
        defaultScope: page.personal ? "personal" : "workspace"
    }

    ModalDialog {
        id: deleteDialog
        property string projectId
        property string projectName
        readonly property int runs: visible ? page.actions.runsToDelete(projectId) : 0
        readonly property int tasks: visible ? page.actions.tasksToDelete(projectId) : 0
        objectName: "deleteProjectDialog"
        title: "Delete project?"

        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: deleteDialog.projectName + " and all its data will be permanently deleted."
        }
        Label {
            objectName: "deleteRuns"
            text: deleteDialog.runs + " workflow" + (deleteDialog.runs === 1 ? "" : "s") + " will be removed"
        }
        Label {
            objectName: "deleteTasks"
            text: deleteDialog.tasks + " task" + (deleteDialog.tasks === 1 ? "" : "s") + " will be removed"
        }
        Label {
            muted: true
            text: "This action cannot be undone."
        }

        buttons: [
            ActionButton {
                variant: "ghost"
                text: "Cancel"
                onClicked: deleteDialog.close()
            },
            ActionButton {
                objectName: "confirmDeleteProject"
                variant: "destructive"
                text: "Delete Project"
                onClicked: {
                    page.actions.deleteProject(deleteDialog.projectId)
                    deleteDialog.close()
                }
            }
        ]
    }
}
