pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Docs.Library

// The library of one scope: search, "New doc", and the cards. The pages "docs" and
// "personal-docs" show it with their scope.
Item {
    id: library
    required property DocLibraryModel model
    signal navigateRequested(string kind, var params)
    // The layout's page area that scrolls the library (none in a bare window: every card is made).
    property Flickable scroller: null

    Component.onCompleted: {
        for (let p = library.parent; p; p = p.parent) {
            if (p instanceof Flickable) {
                library.scroller = p
                break
            }
        }
    }

    implicitHeight: library.model.available ? column.implicitHeight + 40 : 80

    Connections {
        target: library.model
        function onNavigateRequested(kind: string, params: var) {
            library.navigateRequested(kind, params)
        }
    }

    Label {
        objectName: "noVault"
        visible: !library.model.available
        x: 24
        y: 24
        text: "Set up your vault to start writing docs."
        muted: true
    }

    ColumnLayout {
        id: column
        visible: library.model.available
        x: 24
        y: 16
        width: library.width - 48
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            InputField {
                id: search
                objectName: "docSearch"
                Layout.fillWidth: true
                Layout.maximumWidth: 420
                placeholderText: "Search docs…"
                rightPadding: 34
                onTextEdited: library.model.searchText = text
                IconButton {
                    objectName: "docSearchClear"
                    visible: search.text.length > 0
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    size: 26
                    iconSize: 12
                    iconName: "x"
                    onClicked: {
                        search.clear()
                        library.model.searchText = ""
                    }
                }
            }
            Item { Layout.fillWidth: true }
            ActionButton {
                objectName: "newDoc"
                text: library.model.newLabel
                iconName: "plus"
                busy: library.model.creating
                onClicked: library.model.newDoc()
            }
        }

        Label {
            visible: library.model.loading
            text: "Loading…"
            muted: true
        }

        ColumnLayout {
            objectName: "emptyState"
            visible: !library.model.loading && library.model.count === 0
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 48
            spacing: 6
            Icon { Layout.alignment: Qt.AlignHCenter; name: "notebook"; size: 32; color: Theme.mutedForeground }
            Label {
                objectName: "emptyTitle"
                Layout.alignment: Qt.AlignHCenter
                text: library.model.emptyTitle
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: library.model.emptyHint
                muted: true
                font.pixelSize: 13
            }
            ActionButton {
                objectName: "emptyNewDoc"
                visible: library.model.searchText.trim().length === 0
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 8
                text: "New doc"
                iconName: "plus"
                onClicked: library.model.newDoc()
            }
        }

        // The cards. The layout's page area scrolls the page, so the grid is only as tall as the
        // visible part of its area and follows the scroll: a library of thousands makes only the
        // cards in view.
        Item {
            id: gridArea
            visible: library.model.count > 0
            Layout.fillWidth: true
            readonly property int columns: Math.max(1, Math.floor((width + 12) / 272))
            readonly property int rows: Math.ceil(library.model.count / columns)
            Layout.preferredHeight: rows * grid.cellHeight

            GridView {
                id: grid
                objectName: "docCards"
                width: gridArea.width
                height: library.scroller ? Math.min(library.scroller.height, gridArea.height) : gridArea.height
                interactive: false
                cellWidth: Math.floor(width / gridArea.columns)
                cellHeight: 196
                model: library.model
                function follow() {
                    const top = library.scroller
                        ? library.scroller.contentY - gridArea.mapToItem(library.scroller.contentItem, 0, 0).y : 0
                    const offset = Math.max(0, Math.min(top, gridArea.height - height))
                    y = offset
                    contentY = originY + offset
                }
                onCountChanged: follow()
                onHeightChanged: follow()
                Connections {
                    target: library.scroller
                    function onContentYChanged() { grid.follow() }
                }
                delegate: Item {
                    id: cell
                    required property string filePath
                    required property string title
                    required property string preview
                    required property string timeText
                    required property var tags
                    width: grid.cellWidth
                    height: grid.cellHeight
                    DocCard {
                        anchors.fill: parent
                        anchors.rightMargin: 12
                        anchors.bottomMargin: 12
                        filePath: cell.filePath
                        title: cell.title
                        preview: cell.preview
                        timeText: cell.timeText
                        tags: cell.tags
                        onOpenRequested: path => library.navigateRequested("doc", { filePath: path })
                    }
                }
            }
        }
    }
}

