pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Docs.Page

// The side panel of the document page, top to bottom: the outline, who is editing now, the info
// (save line, created, tags, scope, project), the backlinks and deleting. The page makes it
// after the editor, a piece at a time, so that opening a document never holds up a frame long.
ColumnLayout {
    id: panel
    required property DocPageModel model
    // An outline entry was clicked: the page scrolls its heading into view.
    signal headingClicked(string key)
    signal navigateRequested(string kind, var params)

    objectName: "docSidePanel"
    spacing: 20

    ColumnLayout {
        visible: panel.model.outline.count > 0
        Layout.fillWidth: true
        spacing: 2
        SideHeading { text: "On this page" }
        Repeater {
            model: panel.model.outline
            delegate: Label {
                id: entry
                required property string key
                required property string label
                required property int level
                required property bool current
                objectName: "outline-" + label
                Layout.fillWidth: true
                Layout.leftMargin: (Math.min(level, 3) - 1) * 12
                text: label
                elide: Text.ElideRight
                font.pixelSize: 13
                font.weight: current ? Font.DemiBold : Font.Normal
                color: current ? Theme.primary : Theme.mutedForeground
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: panel.headingClicked(entry.key)
                }
            }
        }
    }

    ColumnLayout {
        objectName: "editingNow"
        visible: panel.model.participants.count > 0
        Layout.fillWidth: true
        spacing: 6
        SideHeading { text: "Editing now" }
        Repeater {
            model: panel.model.participants
            delegate: RowLayout {
                id: person
                required property string label
                required property string detail
                required property string color
                spacing: 8
                Rectangle {
                    width: 22
                    height: 22
                    radius: 11
                    color: person.color
                    Text {
                        anchors.centerIn: parent
                        text: person.detail
                        color: "white"
                        font.family: Theme.fontSans
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                    }
                }
                Label { text: person.label; font.pixelSize: 13 }
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        SideHeading { text: "Info" }
        Label { objectName: "saveLine"; text: panel.model.saveLine; muted: !panel.model.saveFailed; color: panel.model.saveFailed ? Theme.destructive : Theme.mutedForeground; font.pixelSize: 12 }
        Label { visible: text.length > 0; text: panel.model.createdText; muted: true; font.pixelSize: 12 }
        Flow {
            visible: panel.model.tags.length > 0
            Layout.fillWidth: true
            spacing: 4
            Repeater {
                model: panel.model.tags
                delegate: Chip {
                    required property string modelData
                    text: modelData
                    monospace: false
                }
            }
        }
        RowLayout {
            spacing: 4
            ActionButton {
                objectName: "scopeWorkspace"
                text: "Workspace"
                variant: panel.model.personal ? "ghost" : "outline"
                onClicked: panel.model.setScope("workspace")
            }
            ActionButton {
                objectName: "scopePersonal"
                text: "Personal"
                variant: panel.model.personal ? "outline" : "ghost"
                onClicked: panel.model.setScope("personal")
            }
        }
        ActionButton {
            id: projectButton
            objectName: "projectPicker"
            visible: !panel.model.personal
            variant: "outline"
            text: panel.model.projectName
            iconName: "folder"
            onClicked: projectMenu.open()
            PopupMenu {
                id: projectMenu
                y: projectButton.height + 4
                closePolicy: PopupMenu.CloseOnEscape | PopupMenu.CloseOnPressOutside
                Repeater {
                    model: panel.model.projects
                    delegate: MenuEntry {
                        required property string key
                        required property string label
                        required property bool current
                        objectName: "project-" + (key.length > 0 ? key : "none")
                        text: label
                        iconName: current ? "check" : ""
                        onTriggered: panel.model.linkProject(key)
                    }
                }
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4
        SideHeading { text: "Backlinks" }
        Label {
            objectName: "noBacklinks"
            visible: panel.model.backlinks.count === 0
            text: "No backlinks"
            muted: true
            font.pixelSize: 12
        }
        Repeater {
            model: panel.model.backlinks
            delegate: Label {
                id: backlink
                required property string key
                required property string label
                objectName: "backlink-" + label
                Layout.fillWidth: true
                text: label
                elide: Text.ElideRight
                color: Theme.primary
                font.pixelSize: 13
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: panel.navigateRequested("doc", { filePath: backlink.key })
                }
            }
        }
    }

    ActionButton {
        objectName: "deleteDoc"
        variant: "ghost"
        text: "Delete doc"
        onClicked: deleteDialog.open()
    }

    ModalDialog {
        id: deleteDialog
        objectName: "deleteDialog"
        title: "Delete doc?"
        Label {
            objectName: "deleteMessage"
            Layout.fillWidth: true
            text: panel.model.deleteMessage
            wrapMode: Text.Wrap
            muted: true
            font.pixelSize: 13
        }
        buttons: [
            ActionButton {
                objectName: "deleteCancel"
                variant: "outline"
                text: "Cancel"
                onClicked: deleteDialog.close()
            },
            ActionButton {
                objectName: "deleteConfirm"
                variant: "destructive"
                text: "Delete"
                onClicked: {
                    deleteDialog.close()
                    panel.model.deleteDocument()
                }
            }
        ]
    }
}
