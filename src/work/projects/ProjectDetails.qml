pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Work.Flows
import Tarnwick.Work.Projects

// A project's settings as the page's side panel (wide windows) or details card (narrow ones):
// status, owner, scope, areas, the two dates and the record's times. Every choice is saved at
// once through the page model.
ColumnLayout {
    id: details
    required property ProjectPageModel model

    spacing: 14

    component Heading: Label {
        muted: true
        font.pixelSize: 11
        font.weight: Font.DemiBold
        font.capitalization: Font.AllUppercase
    }

    ColumnLayout {
        spacing: 6
        Heading { text: "Status" }
        ChoiceRow {
            objectName: "statusChoices"
            Layout.fillWidth: true
            choices: details.model.statuses
            onChosen: key => details.model.setStatus(key)
        }
    }
    ColumnLayout {
        spacing: 6
        Heading { text: "Owner" }
        ChoiceSelect {
            objectName: "ownerSelect"
            Layout.fillWidth: true
            placeholder: "Unassigned"
            choices: details.model.owners
            onChosen: key => details.model.setOwner(key)
        }
    }
    ColumnLayout {
        spacing: 6
        Heading { text: "Scope" }
        ChoiceRow {
            objectName: "scopeChoices"
            Layout.fillWidth: true
            choices: details.model.scopes
            onChosen: key => details.model.setScope(key)
        }
        Label {
            objectName: "projectProblem"
            Layout.fillWidth: true
            visible: text.length > 0
            text: details.model.problem
            color: Theme.destructive
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
    }
    ColumnLayout {
        visible: details.model.areaChoicesShown
        spacing: 6
        Heading { text: "Areas" }
        ChoiceRow {
            objectName: "areaChoices"
            Layout.fillWidth: true
            choices: details.model.areaChoices
            onChosen: key => details.model.toggleArea(key)
        }
    }
    ColumnLayout {
        spacing: 6
        Heading { text: "Start date" }
        DatePicker {
            objectName: "projectStart"
            Layout.fillWidth: true
            placeholder: "Not set"
            date: details.model.startDate
            onPicked: date => details.model.setStartDate(date)
        }
    }
    ColumnLayout {
        spacing: 6
        Heading { text: "Due date" }
        DatePicker {
            objectName: "projectDue"
            Layout.fillWidth: true
            placeholder: "Not set"
            date: details.model.dueDate
            onPicked: date => details.model.setDueDate(date)
        }
    }
    RowLayout {
        spacing: 16
        ColumnLayout {
            spacing: 4
            Heading { text: "Created" }
            Label { objectName: "projectCreated"; text: details.model.createdText; font.pixelSize: 13 }
        }
        ColumnLayout {
            spacing: 4
            Heading { text: "Updated" }
            Label { objectName: "projectUpdated"; text: details.model.updatedText; font.pixelSize: 13 }
        }
    }
}
