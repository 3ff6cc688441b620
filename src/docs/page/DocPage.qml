pragma ComponentBehavior: Bound

import QtQuick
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

    // The editor, once the document is read (made afresh for every document opened), then the
    // side panel: each is made asynchronously, a few items per frame, so that opening a document
    // never holds up a frame for long. Both take the page's model as a required property, hence
    // setSource rather than an inline component.
    readonly property BlockEditor editor: editorHost.item as BlockEditor
    readonly property bool documentLoaded: page.model.loaded
    onDocumentLoadedChanged: {
        if (page.documentLoaded)
            editorHost.setSource("qrc:/Tarnwick/Docs/Page/DocEditorArea.qml", { "model": page.model })
        else
            editorHost.source = ""
    }
    onEditorChanged: {
        if (page.editor && side.status === Loader.Null)
            side.setSource("qrc:/Tarnwick/Docs/Page/DocSidePanel.qml", { "model": page.model })
    }
    Loader {
        id: editorHost
        x: 32
        y: 24
        width: page.width - page.sideWidth - 96
        asynchronous: true
    }
    // The current outline entry once the editor has laid out the changed headings.
    Connections {
        target: page.editor
        function onOutlineChanged() { headingUpdate.restart() }
    }
    Timer {
        id: headingUpdate
        interval: 0
        onTriggered: page.updateCurrentHeading()
    }

    readonly property int sideWidth: 240
    // Whether the side panel has been made (tests wait for it).
    readonly property bool sidePanelReady: side.status === Loader.Ready
    Loader {
        id: side
        visible: page.model.loaded
        x: page.width - page.sideWidth - 24
        y: 24
        width: page.sideWidth
        asynchronous: true
    }
    Connections {
        target: side.item
        function onHeadingClicked(key: string) { page.scrollToHeading(key) }
        function onNavigateRequested(kind: string, params: var) { page.navigateRequested(kind, params) }
    }
}
