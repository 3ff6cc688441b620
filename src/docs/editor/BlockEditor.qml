import QtQuick
import Tarnwick.Ui
import Tarnwick.Docs.Editor

// The block editor: one TextEdit over the shared document's text surface. Rules live in the
// EditorController; this file draws the surface, the placeholder and the menus. API in SCHEMA.md.
Item {
    id: root

    property string initialContent: ""
    property string placeholder: "Write something…"
    property bool editable: true
    property var docs: []
    // The room's presence (a RoomPresence) when the document is shared: the others' carets show
    // and ours is published. Null for a document edited alone.
    property var presence: null
    readonly property string markdown: controller.markdown
    readonly property var headings: controller.headings
    readonly property alias controller: controller
    readonly property alias textItem: edit

    signal contentChanged(string markdown)
    signal blurred(string markdown)
    signal outlineChanged(var headings)
    signal wikilinkClicked(string filePath, string title)

    implicitWidth: 480
    implicitHeight: Math.max(48, edit.implicitHeight)

    EditorController {
        id: controller
        textDocument: edit.textDocument
        docs: root.docs
        dark: Theme.dark
        fontSize: 11
        cursorPosition: edit.cursorPosition
        selectionStart: edit.selectionStart
        selectionEnd: edit.selectionEnd
        onChanged: markdown => root.contentChanged(markdown)
        onHeadingsChanged: root.outlineChanged(controller.headings)
        onWikilinkClicked: (filePath, title) => root.wikilinkClicked(filePath, title)
        onCursorRequested: (position, anchor) => {
            if (anchor === position)
                edit.cursorPosition = position
            else
                edit.select(anchor, position)
        }
    }

    TextEdit {
        id: edit
        objectName: "editorText"
        // Only the width is set: a TextEdit given a height lays out and rebuilds its whole document
        // each time that height changes, which a height following the content does on every new line.
        width: parent.width
        textFormat: TextEdit.RichText
        wrapMode: TextEdit.Wrap
        readOnly: !root.editable
        selectByMouse: true
        persistentSelection: true
        color: Theme.dark ? "#FAF8F4" : "#334155"
        selectionColor: Theme.dark ? "#34D399" : "#059669"
        selectedTextColor: Theme.dark ? "#0f172a" : "#ffffff"
        font.family: Theme.fontSans
        Keys.onPressed: event => {
            if (controller.handleKey(event.key, event.modifiers, event.text))
                event.accepted = true
        }
        onActiveFocusChanged: {
            if (!activeFocus)
                root.blurred(controller.markdown)
        }
        TapHandler {
            onTapped: eventPoint => controller.activate(edit.positionAt(eventPoint.position.x, eventPoint.position.y))
        }
    }

    // The area below the text (when the editor is taller than its content) puts the caret at the end.
    TapHandler {
        enabled: root.editable
        onTapped: eventPoint => {
            if (eventPoint.position.y <= edit.height)
                return
            edit.forceActiveFocus()
            edit.cursorPosition = edit.length
        }
    }

    RemoteCursorModel {
        id: remoteCursors
        controller: controller
        presence: root.presence
    }

    RemoteCursors {
        anchors.fill: edit
        textItem: edit
        cursors: remoteCursors
        z: 5
    }

    Text {
        objectName: "editorPlaceholder"
        visible: controller.empty
        text: root.placeholder
        font: edit.font
        color: Theme.dark ? "#4B6280" : "#94A3B8"
    }

    SuggestionMenu {
        objectName: "suggestionMenu"
        visible: controller.menuItems.count > 0
        items: controller.menuItems
        currentIndex: controller.menuIndex
        z: 10
        readonly property rect anchorRect: edit.positionToRectangle(Math.max(0, controller.menuPosition))
        x: anchorRect.x
        y: anchorRect.y + anchorRect.height + 4
        onChosen: index => controller.chooseMenuItem(index)
    }

    Component.onCompleted: {
        if (root.initialContent.trim().length > 0)
            controller.load(root.initialContent)
    }
}
