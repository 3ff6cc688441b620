pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Docs.Editor
import Tarnwick.Work.Tasks
import Tarnwick.Work.Flows

// A run's doc view: the outputs of its tasks in review or completed, each in a block editor that
// writes the output back on every change, with the task's comments under it; on wide windows an
// outline "On this page" of the outputs' headings stands on the right.
RowLayout {
    id: doc
    required property Stores stores
    required property RunPageModel model
    required property bool narrow
    // False while another view of the run is shown: no rows are made then.
    property bool shown: true
    signal addTask(string status)
    property int activeEntry: 0

    objectName: "runDoc"
    spacing: 24

    // The view that scrolls the page: the nearest Flickable up the tree.
    function scroller() {
        let item = doc.parent
        while (item && !(item instanceof Flickable))
            item = item.parent
        return item
    }
    // Where outline entry `i` starts, in the scrolling view's content: a task's section, or the
    // line of the heading's text in that task's editor.
    function entryY(i) {
        const view = scroller()
        const entry = outlineRepeater.itemAt(i)
        if (!view || !entry)
            return 0
        for (let k = 0; k < sections.count; ++k) {
            const s = sections.itemAt(k)
            if (!s || s.key !== entry.detail)
                continue
            if (entry.key.startsWith("task:"))
                return s.mapToItem(view.contentItem, 0, 0).y
            const edit = s.editor.textItem
            const at = edit.getText(0, edit.length).indexOf(entry.label)
            const line = edit.positionToRectangle(Math.max(0, at))
            return edit.mapToItem(view.contentItem, 0, line.y).y
        }
        return 0
    }
    function scrollTo(i) {
        const view = scroller()
        if (!view)
            return
        scrollAnimation.target = view
        scrollAnimation.to = Math.max(0, Math.min(entryY(i), view.contentHeight - view.height))
        scrollAnimation.restart()
    }
    function updateActive() {
        const view = scroller()
        if (!view)
            return
        const tops = []
        for (let i = 0; i < outlineRepeater.count; ++i)
            tops.push(entryY(i) - view.contentY)
        activeEntry = RunPageModel.activeEntry(tops, 88)
    }
    NumberAnimation { id: scrollAnimation; property: "contentY"; duration: 250; easing.type: Easing.OutCubic }
    Connections {
        target: doc.scroller()
        function onContentYChanged() { doc.updateActive() }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        spacing: 16

        ColumnLayout {
            visible: doc.model.outputs.count === 0
            Label { text: "No outputs yet"; font.weight: Font.Medium }
            Label { text: "Outputs are added here once a task reaches Review or Completed."; muted: true }
            ActionButton {
                objectName: "addReviewTask"
                text: "Add a task"
                variant: "ghost"
                onClicked: doc.addTask("review")
            }
        }
        Repeater {
            id: sections
            model: doc.shown ? doc.model.outputs : null
            delegate: ColumnLayout {
                id: section
                required property string key
                required property string label
                required property string detail
                objectName: "output-" + key
                Layout.fillWidth: true
                spacing: 8
                readonly property BlockEditor editor: editor
                // True while the output's editor holds the keyboard.
                readonly property bool typing: editor.textItem?.activeFocus ?? false
                // An output written elsewhere (an agent's result, another page) while nobody
                // types here is shown at once.
                onDetailChanged: {
                    if (!section.typing && editor.markdown !== detail)
                        editor.controller.load(detail)
                }
                Label {
                    visible: doc.model.outputs.count > 1
                    text: section.label
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: Math.max(120, editor.implicitHeight + 16)
                    radius: Theme.radius
                    color: Theme.card
                    border.color: Theme.border
                    BlockEditor {
                        id: editor
                        anchors.fill: parent
                        anchors.margins: 8
                        initialContent: section.detail
                        placeholder: "Write output for this task… use / for commands"
                        // Only what is typed here is written back: loading an output is no edit.
                        onContentChanged: markdown => {
                            if (section.typing)
                                doc.model.setOutput(section.key, markdown)
                        }
                        onBlurred: markdown => doc.model.setOutput(section.key, markdown)
                    }
                }
                CommentThread {
                    Layout.fillWidth: true
                    stores: doc.stores
                    taskId: section.key
                }
            }
        }
    }

    ColumnLayout {
        objectName: "outline"
        visible: !doc.narrow && doc.model.outline.count > 0
        Layout.preferredWidth: 200
        Layout.alignment: Qt.AlignTop
        spacing: 4
        Label { text: "On this page"; font.weight: Font.DemiBold; font.pixelSize: 12 }
        Repeater {
            id: outlineRepeater
            model: doc.shown ? doc.model.outline : null
            delegate: Label {
                id: entry
                required property string key
                required property string label
                required property string detail
                required property string note
                required property int index
                objectName: "outline-" + key
                Layout.fillWidth: true
                leftPadding: Number(note) * 12
                text: label
                elide: Text.ElideRight
                font.pixelSize: 12
                color: doc.activeEntry === index ? Theme.primary : Theme.mutedForeground
                TapHandler { onTapped: doc.scrollTo(entry.index) }
            }
        }
    }
}
