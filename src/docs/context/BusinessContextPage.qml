pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Docs.Editor
import Tarnwick.Docs.Context

// "Business Context": the six sections of the active workspace, a side list with how many are
// filled, and the selected section in the block editor, saved as it is typed.
Item {
    id: page
    required property Stores stores
    required property var params

    readonly property BusinessContextModel model: BusinessContextModel { stores: page.stores }

    objectName: "businessContextPage"
    implicitHeight: Math.max(side.implicitHeight, main.implicitHeight) + 48

    Label {
        objectName: "noWorkspace"
        visible: !page.model.available
        x: 24
        y: 24
        text: "No workspace selected."
        muted: true
    }

    Spinner {
        visible: page.model.available && page.model.loading
        x: 24
        y: 24
    }

    ColumnLayout {
        id: side
        visible: page.model.available && !page.model.loading
        x: 24
        y: 16
        width: 220
        spacing: 4

        Rectangle {
            objectName: "filledBadge"
            Layout.bottomMargin: 8
            implicitWidth: badgeRow.implicitWidth + 16
            implicitHeight: 24
            radius: 12
            color: Qt.rgba(page.model.badgeColor.r, page.model.badgeColor.g, page.model.badgeColor.b, 0.15)
            border.color: Qt.rgba(page.model.badgeColor.r, page.model.badgeColor.g, page.model.badgeColor.b, 0.4)
            RowLayout {
                id: badgeRow
                anchors.centerIn: parent
                spacing: 4
                Icon { visible: page.model.allFilled; name: "check"; size: 12; color: page.model.badgeColor }
                Label {
                    objectName: "filledBadgeText"
                    text: page.model.badgeText
                    font.pixelSize: 12
                    color: page.model.badgeColor
                }
            }
        }

        Repeater {
            model: page.model
            delegate: Rectangle {
                id: entry
                required property int index
                required property string sectionId
                required property string title
                required property color dotColor
                objectName: "section-" + sectionId
                Layout.fillWidth: true
                implicitHeight: 34
                radius: Theme.radius
                color: page.model.selectedIndex === index ? Theme.accent : entryArea.containsMouse ? Theme.muted : "transparent"
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 10
                    anchors.rightMargin: 10
                    spacing: 8
                    Rectangle {
                        objectName: "dot-" + entry.sectionId
                        width: 8
                        height: 8
                        radius: 4
                        color: entry.dotColor
                    }
                    Label { Layout.fillWidth: true; text: entry.title; font.pixelSize: 13; elide: Text.ElideRight }
                }
                MouseArea {
                    id: entryArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: page.model.selectedIndex = entry.index
                }
            }
        }
    }

    ColumnLayout {
        id: main
        visible: page.model.available && !page.model.loading
        x: side.x + side.width + 32
        y: 16
        width: Math.min(page.width - x - 32, 760)
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Label {
                objectName: "sectionTitle"
                text: page.model.title
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }
            Item { Layout.fillWidth: true }
            Label {
                objectName: "saveFailed"
                visible: page.model.saveFailed
                text: "Save failed"
                color: Theme.destructive
                font.pixelSize: 12
            }
            ActionButton {
                objectName: "guidanceToggle"
                variant: "ghost"
                text: "What to include"
                iconName: page.model.guidanceOpen ? "chevron-down" : "chevron-right"
                onClicked: page.model.guidanceOpen = !page.model.guidanceOpen
            }
        }

        ColumnLayout {
            objectName: "guidance"
            visible: page.model.guidanceOpen
            spacing: 2
            Repeater {
                model: page.model.guidance
                delegate: Label {
                    required property string modelData
                    text: "•  " + modelData
                    muted: true
                    font.pixelSize: 13
                }
            }
        }

        Label {
            Layout.fillWidth: true
            text: page.model.description
            muted: true
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }

        // A fresh editor for every section selected.
        Repeater {
            model: page.model.loading ? [] : [page.model.selectedIndex]
            delegate: BlockEditor {
                id: editor
                required property int modelData
                // Off while the editor is made and torn down, when its surface fills or empties.
                property bool live: false
                objectName: "sectionEditor"
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.minimumHeight: 240
                initialContent: page.model.content
                placeholder: page.model.placeholder
                onContentChanged: markdown => {
                    if (editor.live)
                        page.model.edit(editor.modelData, markdown)
                }
                Component.onCompleted: live = true
                Component.onDestruction: live = false
            }
        }
    }
}
