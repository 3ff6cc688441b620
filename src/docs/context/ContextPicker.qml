pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Docs.Context

// The context picker: the files an agent receives with a task. Embed it with its model, which
// the embedding view configures (stores, projectId, bcDeps) and whose files() it takes after
// filesChanged.
Rectangle {
    id: picker
    required property ContextPickerModel model

    objectName: "contextPicker"
    implicitWidth: 360
    implicitHeight: column.implicitHeight + 24
    radius: Theme.radius
    color: Theme.card
    border.color: Theme.border

    ColumnLayout {
        id: column
        x: 12
        y: 12
        width: picker.width - 24
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            Label { text: "Context"; font.pixelSize: 13; font.weight: Font.DemiBold }
            Item { Layout.fillWidth: true }
            Label { objectName: "contextSummary"; text: picker.model.summary; muted: true; font.pixelSize: 12 }
        }

        ContextGroup {
            Layout.fillWidth: true
            name: "business"
            title: "Business Context"
            subtitle: picker.model.businessSubtitle
            on: picker.model.businessOn
            unfolds: true
            rows: picker.model.businessRows
            emptyText: "No context files found in vault."
            onSwitched: on => picker.model.businessOn = on
            onToggled: path => picker.model.toggleBusinessFile(path)
        }

        ContextGroup {
            Layout.fillWidth: true
            visible: picker.model.projectShown
            name: "project"
            title: picker.model.projectTitle
            subtitle: picker.model.projectSubtitle
            on: picker.model.projectOn
            unfolds: picker.model.projectUnfolds
            rows: picker.model.projectRows
            onSwitched: on => picker.model.projectOn = on
            onToggled: path => picker.model.toggleProjectFile(path)
        }

        InputField {
            id: search
            objectName: "contextSearch"
            Layout.fillWidth: true
            implicitHeight: 32
            font.pixelSize: 13
            placeholderText: "Search files to add…"
            onActiveFocusChanged: {
                if (activeFocus)
                    picker.model.prepareCandidates()
            }
            onTextEdited: picker.model.query = text
        }

        Label {
            visible: picker.model.candidatesLoading && search.text.length > 0
            text: "Loading…"
            muted: true
            font.pixelSize: 12
        }
        Label {
            objectName: "contextNoMatch"
            visible: text.length > 0
            text: picker.model.noMatchText
            muted: true
            font.pixelSize: 12
        }

        Repeater {
            model: picker.model.matches
            delegate: Rectangle {
                id: match
                required property string path
                required property string label
                required property string detail
                required property bool checked
                objectName: "match-" + path
                Layout.fillWidth: true
                implicitHeight: 26
                radius: Theme.radius
                color: matchArea.containsMouse ? Theme.accent : "transparent"
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 6
                    anchors.rightMargin: 6
                    spacing: 8
                    TickBox { ticked: match.checked }
                    Label { Layout.fillWidth: true; text: match.label; font.pixelSize: 12; elide: Text.ElideRight }
                    Label { text: match.detail; muted: true; font.pixelSize: 11 }
                }
                MouseArea {
                    id: matchArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: picker.model.chooseCandidate(match.path)
                }
            }
        }

        Flow {
            Layout.fillWidth: true
            visible: picker.model.chips.count > 0
            spacing: 6
            Repeater {
                model: picker.model.chips
                delegate: Rectangle {
                    id: chip
                    required property string path
                    required property string label
                    required property string detail
                    objectName: "chip-" + path
                    implicitWidth: chipRow.implicitWidth + 12
                    implicitHeight: 24
                    radius: 12
                    color: Theme.muted
                    border.color: Theme.border
                    RowLayout {
                        id: chipRow
                        anchors.verticalCenter: parent.verticalCenter
                        x: 8
                        spacing: 4
                        Label { text: chip.label; font.pixelSize: 12 }
                        Label { text: chip.detail; muted: true; font.pixelSize: 10; font.family: Theme.fontMono }
                        IconButton {
                            objectName: "chipRemove-" + chip.path
                            size: 16
                            iconSize: 10
                            iconName: "x"
                            onClicked: picker.model.removeExtraFile(chip.path)
                        }
                    }
                }
            }
        }
    }
}
