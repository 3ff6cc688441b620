import QtQuick
import Tarnwick.Ui

// A text edited in place: shown as a label (`emptyText` when blank); a click opens a text box
// with `placeholder`, leaving it reports the text with `saved` (the owner saves only a changed
// text), Escape restores the text and closes the box.
Item {
    id: inPlace
    property string text
    property string emptyText
    property string placeholder
    property bool multiLine: false
    property int pixelSize: 14
    property bool editing: false
    signal saved(string text)

    implicitHeight: editing ? Math.max(multiLine ? 72 : 34, box.implicitHeight) : shown.implicitHeight + 4
    implicitWidth: 320

    function open() {
        box.text = inPlace.text
        inPlace.editing = true
        box.forceActiveFocus()
    }
    function close(save: bool) {
        if (!inPlace.editing)
            return
        inPlace.editing = false
        if (save)
            inPlace.saved(box.text)
    }

    Label {
        id: shown
        objectName: inPlace.objectName + "-text"
        visible: !inPlace.editing
        width: parent.width
        text: inPlace.text.length > 0 ? inPlace.text : inPlace.emptyText
        muted: inPlace.text.length === 0
        font.pixelSize: inPlace.pixelSize
        wrapMode: Text.Wrap
        TapHandler { onTapped: inPlace.open() }
    }

    Rectangle {
        visible: inPlace.editing
        anchors.fill: parent
        radius: Theme.radius
        color: Theme.background
        border.width: 2
        border.color: Theme.ring
        TextEdit {
            id: box
            objectName: inPlace.objectName + "-field"
            anchors.fill: parent
            anchors.margins: 8
            wrapMode: TextEdit.Wrap
            font.family: Theme.fontSans
            font.pixelSize: inPlace.pixelSize
            color: Theme.foreground
            selectionColor: Theme.primary
            selectedTextColor: Theme.primaryForeground
            onActiveFocusChanged: if (!activeFocus) inPlace.close(true)
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Escape) {
                    inPlace.close(false)
                    event.accepted = true
                } else if (!inPlace.multiLine && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)) {
                    inPlace.close(true)
                    event.accepted = true
                }
            }
            Text {
                visible: box.length === 0
                text: inPlace.placeholder
                font: box.font
                color: Theme.mutedForeground
            }
        }
    }
}
