pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Cloud.Voice
import Tarnwick.Work.Projects

// "New Project" / "Edit Project". Open it with openFor(projectId) ("" for a new project); a new
// project starts in `defaultScope`. Saving goes through ProjectActions, which keeps the record,
// the index and the project's folder in step and refuses a name whose folder is taken. With voice
// services, a microphone button beside the title fills the fields from a spoken description.
ModalDialog {
    id: dialog
    required property Stores stores
    property VoiceServices voiceServices: null
    property string defaultScope: "workspace"
    property string projectId: ""
    property var areaIds: []
    property string scope: "workspace"
    // The owner has no field: it stays as it was unless a spoken description names one.
    property string spokenOwner: ""
    signal saved(string projectId)

    objectName: "projectDialog"
    title: projectId === "" ? "New Project" : "Edit Project"
    width: 480

    readonly property string problem: nameField.text.trim() === ""
        ? "" : dialog.actions.nameProblem(nameField.text, scope, projectId)
    readonly property bool canSave: nameField.text.trim() !== "" && problem === ""

    function openFor(id: string) {
        projectId = id
        spokenOwner = ""
        const values = id === "" ? {} : dialog.actions.projectValues(id)
        nameField.text = values.name ?? ""
        descriptionField.text = values.description ?? ""
        goalField.text = values.goal ?? ""
        scope = values.scope ?? defaultScope
        areaIds = values.areaIds ?? []
        startPicker.date = values.startDate ?? ""
        duePicker.date = values.dueDate ?? ""
        open()
    }

    // The popup takes the focus as it opens; the name field gets it once it is open.
    onOpened: nameField.forceActiveFocus()
    // Closing drops a recording in progress and lets go of the microphone.
    onClosed: voice.stopWithoutTranscribing()

    readonly property VoiceRecorder voice: VoiceRecorder {
        services: dialog.voiceServices
        onTranscribed: text => dialog.applySpoken(dialog.actions.readSpokenProject(text))
    }

    // Each field the spoken description named replaces what the dialog holds.
    function applySpoken(found) {
        if (found.name !== undefined)
            nameField.text = found.name
        if (found.description !== undefined)
            descriptionField.text = found.description
        if (found.goal !== undefined)
            goalField.text = found.goal
        if (found.owner !== undefined)
            spokenOwner = found.owner
        if (found.areaIds !== undefined)
            areaIds = found.areaIds
        if (found.startDate !== undefined)
            startPicker.date = found.startDate
        if (found.dueDate !== undefined)
            duePicker.date = found.dueDate
    }

    titleActions: VoiceButton {
        visible: dialog.voiceServices !== null
        recorder: dialog.voice
    }

    function toggleArea(id: string) {
        const next = areaIds.slice()
        const at = next.indexOf(id)
        if (at < 0)
            next.push(id)
        else
            next.splice(at, 1)
        areaIds = next
    }

    function save() {
        if (!canSave)
            return
        const draft = {
            name: nameField.text, description: descriptionField.text, goal: goalField.text,
            scope: scope, areaIds: areaIds, startDate: startPicker.date, dueDate: duePicker.date
        }
        if (spokenOwner !== "")
            draft.owner = spokenOwner
        const id = projectId === "" ? dialog.actions.createProject(draft)
                                    : (dialog.actions.editProject(projectId, draft) ? projectId : "")
        if (id !== "") {
            close()
            saved(id)
        }
    }

    readonly property ProjectActions actions: ProjectActions {
        stores: dialog.stores
    }

    readonly property AreaListModel areas: AreaListModel {
        store: dialog.stores.projects
        workspaceId: dialog.stores.workspaces.activeWorkspaceId
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6

        Label {
            objectName: "projectVoiceError"
            visible: dialog.voice.error.length > 0
            Layout.fillWidth: true
            text: dialog.voice.error
            color: Theme.destructive
            font.pixelSize: 12
            wrapMode: Text.WordWrap
        }

        Label { text: "Project name *"; font.weight: Font.DemiBold }
        InputField {
            id: nameField
            objectName: "projectName"
            Layout.fillWidth: true
            placeholderText: "e.g. Q3 Campaign"
            onAccepted: dialog.save()
            onTextEdited: dialog.voice.clearError()
        }
        Label {
            objectName: "nameProblem"
            visible: dialog.problem !== ""
            text: dialog.problem
            color: Theme.destructive
            font.pixelSize: 12
        }

        Label { text: "Scope"; font.weight: Font.DemiBold }
        RowLayout {
            Repeater {
                model: [["workspace", "Workspace"], ["personal", "Personal"]]
                delegate: ActionButton {
                    required property var modelData
                    objectName: "scope-" + modelData[0]
                    text: modelData[1]
                    variant: dialog.scope === modelData[0] ? "primary" : "outline"
                    onClicked: dialog.scope = modelData[0]
                }
            }
        }

        Label {
            visible: areaRow.visible
            text: "Areas"
            font.weight: Font.DemiBold
        }
        Flow {
            id: areaRow
            Layout.fillWidth: true
            spacing: 6
            visible: dialog.scope === "workspace" && areaChips.count > 0
            Repeater {
                id: areaChips
                model: dialog.areas
                delegate: ActionButton {
                    required property string id
                    required property string name
                    objectName: "area-" + id
                    text: name
                    variant: dialog.areaIds.indexOf(id) >= 0 ? "primary" : "outline"
                    onClicked: dialog.toggleArea(id)
                }
            }
        }

        Label { text: "Description"; font.weight: Font.DemiBold }
        InputField {
            id: descriptionField
            objectName: "projectDescription"
            Layout.fillWidth: true
            placeholderText: "One-line summary of this project"
        }
        Label { text: "Goal"; font.weight: Font.DemiBold }
        InputField {
            id: goalField
            objectName: "projectGoal"
            Layout.fillWidth: true
            placeholderText: "What does success look like? What are we trying to achieve?"
        }
        RowLayout {
            spacing: 12
            ColumnLayout {
                Label { text: "Start date"; font.weight: Font.DemiBold }
                DatePicker {
                    id: startPicker
                    objectName: "startDate"
                    placeholder: "No start date"
                }
            }
            ColumnLayout {
                Label { text: "Due date"; font.weight: Font.DemiBold }
                DatePicker {
                    id: duePicker
                    objectName: "dueDate"
                    placeholder: "No due date"
                }
            }
        }
    }

    buttons: [
        ActionButton {
            objectName: "cancelProject"
            variant: "ghost"
            text: "Cancel"
            onClicked: dialog.close()
        },
        ActionButton {
            objectName: "saveProject"
            text: dialog.projectId === "" ? "Create" : "Save"
            enabled: dialog.canSave
            onClicked: dialog.save()
        }
    ]
}
