pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Work.Flows

// The dialog that adds a step to a template or edits one: openFor("") for a new step,
// openFor(stepId) to edit. The step is built and saved by StepEditorModel.
ModalDialog {
    id: dialog
    required property Stores stores
    required property string templateId

    readonly property StepEditorModel model: StepEditorModel {
        stores: dialog.stores
        templateId: dialog.templateId
    }

    function openFor(stepId: string) {
        model.open(stepId)
        open()
        titleField.forceActiveFocus()
    }

    objectName: "stepEditor"
    title: model.editing ? "Edit Task" : "Add Task"
    width: 480

    Label { text: "Task title *"; font.weight: Font.Medium }
    InputField {
        id: titleField
        objectName: "stepTitle"
        Layout.fillWidth: true
        placeholderText: "e.g. Write copy"
        text: dialog.model.title
        onTextEdited: dialog.model.title = text
    }
    Label { text: "Description (optional)"; font.weight: Font.Medium }
    InputField {
        objectName: "stepDescription"
        Layout.fillWidth: true
        placeholderText: "What needs to happen?"
        text: dialog.model.description
        onTextEdited: dialog.model.description = text
    }
    Label { text: "Assignee"; font.weight: Font.Medium }
    RowLayout {
        spacing: 6
        Repeater {
            model: [["agent", "Agent"], ["human", "Human"], ["none", "None"]]
            delegate: ActionButton {
                required property var modelData
                objectName: "assignee-" + modelData[0]
                text: modelData[1]
                variant: dialog.model.assigneeKind === modelData[0] ? "primary" : "outline"
                implicitHeight: 30
                onClicked: dialog.model.assigneeKind = modelData[0]
            }
        }
    }
    ChoiceSelect {
        objectName: "agentSelect"
        placeholder: "Select agent…"
        Layout.fillWidth: true
        visible: dialog.model.assigneeKind === "agent"
        label: "Agent"
        choices: dialog.model.agents
        onChosen: key => dialog.model.chooseAgent(key)
    }
    ChoiceSelect {
        objectName: "skillSelect"
        placeholder: "Select skill…"
        Layout.fillWidth: true
        visible: dialog.model.assigneeKind === "agent" && dialog.model.skills.count > 0
        label: "Skill"
        choices: dialog.model.skills
        onChosen: key => dialog.model.chooseSkill(key)
    }
    ChoiceSelect {
        objectName: "personSelect"
        placeholder: "Select person…"
        Layout.fillWidth: true
        visible: dialog.model.assigneeKind === "human"
        label: "Person"
        choices: dialog.model.people
        onChosen: key => dialog.model.choosePerson(key)
    }
    ChoiceRow {
        Layout.fillWidth: true
        visible: dialog.model.areas.count > 0
        label: "Area override"
        choices: dialog.model.areas
        onChosen: key => dialog.model.toggleArea(key)
    }
    T.CheckBox {
        id: review
        objectName: "requiresReview"
        checked: dialog.model.requiresReview
        onToggled: dialog.model.requiresReview = checked
        indicator: Rectangle {
            implicitWidth: 16
            implicitHeight: 16
            y: (review.height - height) / 2
            radius: 3
            color: review.checked ? Theme.primary : "transparent"
            border.color: review.checked ? Theme.primary : Theme.border
            Icon { anchors.centerIn: parent; visible: review.checked; name: "check"; size: 12; color: Theme.primaryForeground }
        }
        contentItem: Label { leftPadding: 24; text: "Requires review" }
    }
    ChoiceSelect {
        objectName: "reviewerSelect"
        placeholder: "Select reviewer…"
        Layout.fillWidth: true
        visible: dialog.model.requiresReview
        label: "Reviewer"
        choices: dialog.model.reviewers
        onChosen: key => dialog.model.chooseReviewer(key)
    }

    buttons: [
        ActionButton { text: "Cancel"; variant: "ghost"; onClicked: dialog.close() },
        ActionButton {
            objectName: "saveStep"
            text: dialog.model.editing ? "Save" : "Add Task"
            enabled: dialog.model.canSave
            onClicked: {
                if (dialog.model.save())
                    dialog.close()
            }
        }
    ]
}
