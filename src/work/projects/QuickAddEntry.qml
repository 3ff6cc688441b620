import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui

// A board column's "Add task": a button that opens an inline entry. Enter without Shift submits
// the trimmed title and closes the entry; Escape, the close mark or submitting empty text close it.
Item {
    id: entry
    property bool editing: false
    signal submitted(string title)

    implicitHeight: editing ? box.implicitHeight : 30

    function finish() {
        const title = field.text.trim()
        field.text = ""
        entry.editing = false
        if (title.length > 0)
            entry.submitted(title)
    }

    ActionButton {
        objectName: entry.objectName + "-open"
        visible: !entry.editing
        anchors.fill: parent
        variant: "ghost"
        iconName: "plus"
        text: "Add task"
        font.pixelSize: 12
        onClicked: {
            entry.editing = true
            field.forceActiveFocus()
        }
    }

    ColumnLayout {
        id: box
        visible: entry.editing
        width: parent.width
        spacing: 4
        InputField {
            id: field
            objectName: entry.objectName + "-field"
            Layout.fillWidth: true
            placeholderText: "Task title…"
            font.pixelSize: 13
            Keys.onPressed: event => {
                if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                        && !(event.modifiers & Qt.ShiftModifier)) {
                    entry.finish()
                    event.accepted = true
                } else if (event.key === Qt.Key_Escape) {
                    field.text = ""
                    entry.editing = false
                    event.accepted = true
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            Label {
                Layout.fillWidth: true
                text: "↵ to add · Esc to cancel"
                muted: true
                font.pixelSize: 11
            }
            IconButton {
                iconName: "x"
                size: 24
                iconSize: 12
                tooltip: "Close"
                onClicked: {
                    field.text = ""
                    entry.editing = false
                }
            }
            ActionButton {
                objectName: entry.objectName + "-add"
                text: "Add"
                implicitHeight: 26
                font.pixelSize: 12
                onClicked: entry.finish()
            }
        }
    }
}
