import QtQuick
import Tarnwick.Ui
import Tarnwick.Stores

// The page of a kind whose feature has not landed yet: one quiet line instead of a blank area,
// with the contract every page of the page table keeps (the stores and the page's parameters as
// initial properties).
Item {
    objectName: "pendingPage"
    required property Stores stores
    required property var params

    implicitHeight: note.implicitHeight + 2 * note.y
    Label {
        id: note
        objectName: "pendingNote"
        x: 24
        y: 24
        text: "Nothing here yet"
        muted: true
    }
}
