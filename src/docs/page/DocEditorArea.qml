pragma ComponentBehavior: Bound

import QtQuick
import Tarnwick.Docs.Editor
import Tarnwick.Docs.Page

// The document page's editor over its model: the document's body to start with, every change
// handed to the model to save, the outline and links passed on. Made afresh for every document
// opened.
BlockEditor {
    id: editor
    required property DocPageModel model
    // Off while the editor is made and torn down, when its surface fills or empties.
    property bool live: false

    objectName: "docEditor"
    initialContent: editor.model.initialContent
    placeholder: "Start writing…"
    editable: editor.model.readable
    presence: editor.model.presence
    onContentChanged: markdown => {
        if (editor.live)
            editor.model.edit(markdown)
    }
    onOutlineChanged: headings => editor.model.setOutline(headings)
    onWikilinkClicked: (filePath, title) => editor.model.followLink(filePath, title)
    Component.onCompleted: {
        live = true
        editor.model.attachEditor(editor.controller)
        editor.model.setOutline(editor.headings)
    }
    Component.onDestruction: {
        live = false
        editor.model.detachEditor(editor.controller)
    }
}
