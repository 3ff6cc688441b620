import QtQuick
import Tarnwick.Stores
import Tarnwick.Docs.Library

// "My docs": the user's personal documents, as cards with search.
Item {
    id: page
    required property Stores stores
    required property var params
    signal navigateRequested(string kind, var params)

    readonly property DocLibraryModel model: DocLibraryModel {
        stores: page.stores
        scope: "personal"
    }

    objectName: "personalDocsPage"
    implicitHeight: library.implicitHeight

    DocLibrary {
        id: library
        width: page.width
        model: page.model
        onNavigateRequested: (kind, params) => page.navigateRequested(kind, params)
    }
}
