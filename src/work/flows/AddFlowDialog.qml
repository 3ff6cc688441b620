pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Work.Flows

// The "Add Flow" dialog that starts a flow run inside a project.
// API: set `stores` and `projectId`, call open(); `runStarted(runId)` fires after "Add Flow"
// started the run (the dialog closes itself). Candidates, name, area and the start itself live in
// AddFlowDialogModel.
ModalDialog {
    id: dialog
    required property Stores stores
    required property string projectId
    signal runStarted(string runId)

    readonly property AddFlowDialogModel model: AddFlowDialogModel {
        stores: dialog.stores
        projectId: dialog.projectId
    }

    objectName: "addFlowDialog"
    title: "Add Flow"
    width: 460
    onAboutToShow: model.reset()

    Label {
        text: "Template"
        font.weight: Font.Medium
    }
    ColumnLayout {
        Layout.fillWidth: true
        visible: dialog.model.templates.count === 0
        Label {
            text: "No flow templates found"
            font.weight: Font.Medium
        }
        Label {
            Layout.fillWidth: true
            text: "Create a template in the Flows page, then come back here."
            color: Theme.mutedForeground
            wrapMode: Text.Wrap
        }
    }
    Repeater {
        model: dialog.model.templates
        delegate: Rectangle {
            id: entry
            required property string key
            required property string label
            required property string detail
            required property string note
            required property string dotColor
            required property bool chosen
            objectName: "template-" + key
            Layout.fillWidth: true
            implicitHeight: 44
            radius: Theme.radius
            color: chosen ? Theme.accent : "transparent"
            border.color: chosen ? Theme.primary : Theme.border
            TapHandler { onTapped: dialog.model.choose(entry.key) }
            RowLayout {
                anchors.fill: parent
                anchors.margins: 10
                spacing: 8
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Label { text: entry.label; font.weight: Font.Medium; elide: Text.ElideRight; Layout.fillWidth: true }
                    Label { text: entry.detail; color: Theme.mutedForeground; font.pixelSize: 11 }
                }
                Rectangle {
                    visible: entry.note.length > 0
                    implicitWidth: 8
                    implicitHeight: 8
                    radius: 4
                    color: entry.dotColor.length > 0 ? entry.dotColor : Theme.mutedForeground
                }
                Label { visible: entry.note.length > 0; text: entry.note; font.pixelSize: 11 }
                Icon { visible: entry.chosen; name: "check"; size: 14; color: Theme.primary }
            }
        }
    }
    Label {
        text: "Flow name"
        font.weight: Font.Medium
    }
    InputField {
        id: nameField
        objectName: "flowName"
        Layout.fillWidth: true
        placeholderText: "Name this flow run…"
        text: dialog.model.name
        onTextEdited: dialog.model.name = text
    }
    Label {
        objectName: "waitingNotice"
        Layout.fillWidth: true
        visible: text.length > 0
        text: dialog.model.waitingNotice
        color: Theme.mutedForeground
        wrapMode: Text.Wrap
    }
    Repeater {
        model: dialog.model.problems
        delegate: Label {
            required property string modelData
            Layout.fillWidth: true
            text: modelData
            color: Theme.destructive
            wrapMode: Text.Wrap
        }
    }
    Label {
        visible: dialog.model.areasShown
        text: "Area"
        font.weight: Font.Medium
    }
    Flow {
        Layout.fillWidth: true
        visible: dialog.model.areasShown
        spacing: 6
        Repeater {
            model: dialog.model.areas
            delegate: AreaChip {
                onClicked: dialog.model.toggleArea(key)
            }
        }
    }

    buttons: [
        ActionButton {
            text: "Cancel"
            variant: "ghost"
            onClicked: dialog.close()
        },
        ActionButton {
            objectName: "addFlowButton"
            text: "Add Flow"
            enabled: dialog.model.canAdd
            onClicked: {
                const runId = dialog.model.add()
                if (runId.length > 0) {
                    dialog.close()
                    dialog.runStarted(runId)
                }
            }
        }
    ]
}
