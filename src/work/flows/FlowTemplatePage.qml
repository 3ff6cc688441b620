pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Work.Flows

// The page of one flow template (parameter `templateId`): name, description, tags and default
// area saved together with "Save Changes", then the steps with their editor, order buttons and
// the import of another flow's steps.
Item {
    id: page
    required property Stores stores
    required property var params
    signal navigateRequested(string kind, var params)

    readonly property TemplatePageModel model: TemplatePageModel {
        stores: page.stores
        templateId: page.params.templateId ?? ""
    }

    objectName: "flowTemplatePage"
    implicitHeight: (model.found ? column.implicitHeight : notFound.implicitHeight) + 48

    Label {
        id: notFound
        objectName: "templateNotFound"
        visible: !page.model.found
        x: 24
        y: 24
        text: "Template not found."
        muted: true
    }

    ColumnLayout {
        id: column
        visible: page.model.found
        x: 24
        y: 24
        width: Math.min(page.width - 48, 860)
        spacing: 12

        Label { text: "Name"; font.weight: Font.Medium }
        InputField {
            objectName: "templateName"
            Layout.fillWidth: true
            text: page.model.name
            onTextEdited: page.model.name = text
        }
        Label { text: "Description"; font.weight: Font.Medium }
        InputField {
            objectName: "templateDescription"
            Layout.fillWidth: true
            text: page.model.description
            onTextEdited: page.model.description = text
        }
        Label { text: "Tags"; font.weight: Font.Medium }
        Flow {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: page.model.tags
                delegate: Rectangle {
                    id: tagChip
                    required property string modelData
                    required property int index
                    objectName: "tag-" + modelData
                    implicitWidth: tagRow.implicitWidth + 12
                    implicitHeight: 26
                    radius: 13
                    color: Theme.muted
                    RowLayout {
                        id: tagRow
                        anchors.centerIn: parent
                        spacing: 4
                        Label { text: tagChip.modelData; font.pixelSize: 12 }
                        IconButton {
                            size: 18
                            iconSize: 10
                            iconName: "x"
                            onClicked: page.model.removeTag(tagChip.index)
                        }
                    }
                }
            }
            InputField {
                id: tagField
                objectName: "tagField"
                width: 180
                placeholderText: page.model.tags.length === 0 ? "Add tags…" : ""
                Keys.onReturnPressed: event => {
                    page.model.addTag(text)
                    clear()
                    event.accepted = true
                }
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Backspace && text.length === 0) {
                        page.model.removeLastTag()
                        event.accepted = true
                    }
                }
                onActiveFocusChanged: {
                    if (!activeFocus && text.length > 0) {
                        page.model.addTag(text)
                        clear()
                    }
                }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            visible: page.model.areas.count > 0
            spacing: 6
            Label { text: "Default Area"; font.weight: Font.Medium }
            Label {
                Layout.fillWidth: true
                text: "Sets the default area for all runs created from this template. Can be overridden per-run."
                muted: true
                wrapMode: Text.Wrap
                font.pixelSize: 12
            }
            ChoiceRow {
                Layout.fillWidth: true
                choices: page.model.areas
                onChosen: key => page.model.toggleArea(key)
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Label {
                objectName: "runsUsing"
                Layout.fillWidth: true
                text: page.model.runsText
                muted: true
            }
            ActionButton {
                objectName: "saveTemplate"
                text: "Save Changes"
                enabled: page.model.canSave
                onClicked: page.model.save()
            }
        }
        Repeater {
            model: page.model.problems
            delegate: Label {
                required property string modelData
                Layout.fillWidth: true
                text: modelData
                color: Theme.destructive
                wrapMode: Text.Wrap
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 12
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label { text: "Tasks"; font.pixelSize: 16; font.weight: Font.DemiBold }
                Label { objectName: "stepsSummary"; text: page.model.stepsText; muted: true; font.pixelSize: 12 }
            }
            ActionButton {
                objectName: "importFlow"
                text: "Add Flow"
                variant: "outline"
                onClicked: {
                    page.model.openImport()
                    importDialog.open()
                }
            }
            ActionButton {
                objectName: "addStep"
                text: "Add Task"
                iconName: "plus"
                onClicked: stepEditor.openFor("")
            }
        }
        ColumnLayout {
            visible: page.model.steps.count === 0
            Label { text: "No tasks yet."; muted: true }
            ActionButton {
                objectName: "addFirstStep"
                text: "Add your first task"
                variant: "ghost"
                onClicked: stepEditor.openFor("")
            }
        }
        Repeater {
            model: page.model.steps
            delegate: Rectangle {
                id: stepRow
                required property string stepId
                required property int number
                required property string title
                required property string description
                required property string assigneeText
                required property string reviewText
                required property string afterText
                required property bool first
                required property bool last
                objectName: "step-" + number
                Layout.fillWidth: true
                implicitHeight: stepBody.implicitHeight + 20
                radius: Theme.radius
                color: Theme.card
                border.color: Theme.border

                RowLayout {
                    id: stepBody
                    x: 10
                    y: 10
                    width: stepRow.width - 20
                    spacing: 10
                    Rectangle {
                        implicitWidth: 24
                        implicitHeight: 24
                        radius: 12
                        color: Theme.muted
                        Layout.alignment: Qt.AlignTop
                        Label { anchors.centerIn: parent; text: stepRow.number; font.pixelSize: 12 }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Label { objectName: "stepTitle"; Layout.fillWidth: true; text: stepRow.title; font.weight: Font.Medium; elide: Text.ElideRight }
                        Label {
                            Layout.fillWidth: true
                            visible: text.length > 0
                            text: stepRow.description
                            muted: true
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                        Flow {
                            Layout.fillWidth: true
                            spacing: 6
                            Chip { objectName: "stepAssignee"; text: stepRow.assigneeText; monospace: false }
                            Chip { visible: stepRow.reviewText.length > 0; text: stepRow.reviewText; monospace: false; textColor: Theme.review }
                            Chip { objectName: "stepAfter"; visible: stepRow.afterText.length > 0; text: stepRow.afterText; monospace: false }
                        }
                    }
                    ActionButton { objectName: "editStep"; text: "Edit"; variant: "ghost"; implicitHeight: 28; onClicked: stepEditor.openFor(stepRow.stepId) }
                    ActionButton { objectName: "removeStep"; text: "Remove"; variant: "ghost"; implicitHeight: 28; onClicked: page.model.removeStep(stepRow.stepId) }
                    ActionButton {
                        objectName: "moveUp"
                        text: "Move up"
                        variant: "ghost"
                        implicitHeight: 28
                        enabled: !stepRow.first
                        onClicked: page.model.moveStep(stepRow.stepId, "up")
                    }
                    ActionButton {
                        objectName: "moveDown"
                        text: "Move down"
                        variant: "ghost"
                        implicitHeight: 28
                        enabled: !stepRow.last
                        onClicked: page.model.moveStep(stepRow.stepId, "down")
                    }
                }
            }
        }
    }

    StepEditorDialog {
        id: stepEditor
        stores: page.stores
        templateId: page.model.templateId
    }

    ModalDialog {
        id: importDialog
        objectName: "importDialog"
        title: "Add Flow Tasks"
        Label {
            visible: page.model.importChoices.count === 0
            text: "No other flow templates available."
            muted: true
        }
        Repeater {
            model: page.model.importChoices
            delegate: Rectangle {
                id: choice
                required property string key
                required property string label
                required property string detail
                required property bool chosen
                objectName: "import-" + key
                Layout.fillWidth: true
                implicitHeight: 44
                radius: Theme.radius
                color: chosen ? Theme.accent : "transparent"
                border.color: chosen ? Theme.primary : Theme.border
                TapHandler { onTapped: page.model.chooseImport(choice.key) }
                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 8
                    spacing: 0
                    Label { text: choice.label; font.weight: Font.Medium }
                    Label { text: choice.detail; muted: true; font.pixelSize: 11 }
                }
            }
        }
        buttons: [
            ActionButton { text: "Cancel"; variant: "ghost"; onClicked: importDialog.close() },
            ActionButton {
                objectName: "importConfirm"
                text: "Add Tasks"
                enabled: page.model.importChoice.length > 0
                onClicked: {
                    page.model.importSteps()
                    importDialog.close()
                }
            }
        ]
    }
}
