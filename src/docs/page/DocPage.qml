pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Docs.Editor
import Tarnwick.Docs.Page

// The page of one document (parameter `filePath`): the block editor, saved as it is typed, and the
// side panel with the outline, who is editing, the info (save line, scope, project), backlinks and
// deleting. The title is edited in the layout's header.
Item {
    id: page
    required property Stores stores
    required property var params
    // Set by the layout after the page is made: what a shared room needs. Without it the document
    // is edited alone.
    property DocServices docServices: null
    signal navigateRequested(string kind, var params)

    readonly property DocPageModel model: DocPageModel {
        stores: page.stores
        services: page.docServices
        filePath: page.params.filePath ?? ""
        onNavigateRequested: (kind, params) => page.navigateRequested(kind, params)
    }
    // The page area of the layout that scrolls this page (none in a bare window).
    property Flickable scroller: null

    objectName: "docPage"
    implicitHeight: Math.max(editorHost.implicitHeight + 48, side.implicitHeight + 48, 400)

    Component.onCompleted: {
        for (let p = page.parent; p; p = p.parent) {
            if (p instanceof Flickable) {
                page.scroller = p
                break
            }
        }
    }

    Label {
        objectName: "vaultNotSetUp"
        visible: !page.model.available
        x: 24
        y: 24
        text: "Vault not set up."
        muted: true
    }

    // The outline's current entry: the last heading whose top is at most 88 px below the top of
    // the scrolling area.
    function updateCurrentHeading() {
        const editor = page.editor
        if (!editor)
            return
        const areaTop = page.scroller ? page.scroller.mapToItem(null, 0, 0).y : 0
        const tops = []
        for (const heading of editor.headings) {
            const rect = editor.textItem.positionToRectangle(editor.controller.blockPosition(heading.id))
            tops.push(editor.textItem.mapToItem(null, 0, rect.y).y - areaTop)
        }
        page.model.setHeadingTops(tops, 88)
    }
    function scrollToHeading(id: string) {
        const editor = page.editor
        if (!editor || !page.scroller)
            return
        const rect = editor.textItem.positionToRectangle(editor.controller.blockPosition(id))
        const y = editor.textItem.mapToItem(page.scroller.contentItem, 0, rect.y).y - 16
        scrollAnimation.to = Math.max(0, Math.min(y, page.scroller.contentHeight - page.scroller.height))
        scrollAnimation.restart()
    }
    NumberAnimation {
        id: scrollAnimation
        target: page.scroller
        property: "contentY"
        duration: 300
        easing.type: Easing.OutCubic
    }
    Connections {
        target: page.scroller
        function onContentYChanged() { page.updateCurrentHeading() }
    }

    // The editor, once the document is read (made afresh for every document opened).
    property BlockEditor editor: null
    Item {
        id: editorHost
        x: 32
        y: 24
        width: page.width - side.width - 96
        implicitHeight: page.editor ? page.editor.implicitHeight : 0
        Repeater {
            model: page.model.loaded ? 1 : 0
            delegate: BlockEditor {
            id: editor
            // Off while the editor is made and torn down, when its surface fills or empties.
            property bool live: false
            objectName: "docEditor"
            initialContent: page.model.initialContent
            placeholder: "Start writing…"
            editable: page.model.readable
            presence: page.model.presence
            onContentChanged: markdown => {
                if (editor.live)
                    page.model.edit(markdown)
            }
            onOutlineChanged: headings => {
                page.model.setOutline(headings)
                Qt.callLater(page.updateCurrentHeading)
            }
            onWikilinkClicked: (filePath, title) => page.model.followLink(filePath, title)
            width: editorHost.width
            Component.onCompleted: {
                live = true
                page.editor = editor
                page.model.attachEditor(editor.controller)
                page.model.setOutline(editor.headings)
            }
            Component.onDestruction: {
                live = false
                page.model.detachEditor(editor.controller)
                if (page.editor === editor)
                    page.editor = null
            }
        }
        }
    }

    ColumnLayout {
        id: side
        objectName: "docSidePanel"
        visible: page.model.loaded
        x: page.width - width - 24
        y: 24
        width: 240
        spacing: 20

        ColumnLayout {
            visible: page.model.outline.count > 0
            Layout.fillWidth: true
            spacing: 2
            SideHeading { text: "On this page" }
            Repeater {
                model: page.model.outline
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
                        onClicked: page.scrollToHeading(entry.key)
                    }
                }
            }
        }

        ColumnLayout {
            objectName: "editingNow"
            visible: page.model.participants.count > 0
            Layout.fillWidth: true
            spacing: 6
            SideHeading { text: "Editing now" }
            Repeater {
                model: page.model.participants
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
            Label { objectName: "saveLine"; text: page.model.saveLine; muted: !page.model.saveFailed; color: page.model.saveFailed ? Theme.destructive : Theme.mutedForeground; font.pixelSize: 12 }
            Label { visible: text.length > 0; text: page.model.createdText; muted: true; font.pixelSize: 12 }
            Flow {
                visible: page.model.tags.length > 0
                Layout.fillWidth: true
                spacing: 4
                Repeater {
                    model: page.model.tags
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
                    variant: page.model.personal ? "ghost" : "outline"
                    onClicked: page.model.setScope("workspace")
                }
                ActionButton {
                    objectName: "scopePersonal"
                    text: "Personal"
                    variant: page.model.personal ? "outline" : "ghost"
                    onClicked: page.model.setScope("personal")
                }
            }
            ActionButton {
                id: projectButton
                objectName: "projectPicker"
                visible: !page.model.personal
                variant: "outline"
                text: page.model.projectName
                iconName: "folder"
                onClicked: projectMenu.open()
                PopupMenu {
                    id: projectMenu
                    y: projectButton.height + 4
                    closePolicy: PopupMenu.CloseOnEscape | PopupMenu.CloseOnPressOutside
                    Repeater {
                        model: page.model.projects
                        delegate: MenuEntry {
                            required property string key
                            required property string label
                            required property bool current
                            objectName: "project-" + (key.length > 0 ? key : "none")
                            text: label
                            iconName: current ? "check" : ""
                            onTriggered: page.model.linkProject(key)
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
                visible: page.model.backlinks.count === 0
                text: "No backlinks"
                muted: true
                font.pixelSize: 12
            }
            Repeater {
                model: page.model.backlinks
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
                        onClicked: page.navigateRequested("doc", { filePath: backlink.key })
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
    }

    ModalDialog {
        id: deleteDialog
        objectName: "deleteDialog"
        title: "Delete doc?"
        Label {
            objectName: "deleteMessage"
            Layout.fillWidth: true
            text: page.model.deleteMessage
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
                    page.model.deleteDocument()
                }
            }
        ]
    }
}
