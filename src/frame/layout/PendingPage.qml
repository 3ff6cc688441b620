import QtQuick
import Tarnwick.Stores

// The page of a kind whose feature has not landed yet: empty, with the contract every page of
// the page table keeps (the stores and the page's parameters as initial properties).
Item {
    objectName: "pendingPage"
    required property Stores stores
    required property var params
}
