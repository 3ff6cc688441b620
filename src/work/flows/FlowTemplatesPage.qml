pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Work.Flows

// "Flows": the active workspace's reusable templates as cards, a button for a new one, and a
// delete icon on each card behind a confirmation.
Item {
    id: page
    required property Stores stores
    required property var params
    signal navigateRequested(string kind, var params)

    readonly property TemplateCardListModel templates: TemplateCardListModel {
        stores: page.stores
    }

    objectName: "flowTemplatesPage"
    implicitHeight: column.implicitHeight + 48

    ColumnLayout {
        id: column
        x: 24
        y: 24
        width: page.width - 48
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            Label {
                objectName: "templatesSummary"
                Layout.fillWidth: true
                text: page.templates.summary
                muted: true
            }
            ActionButton {
                objectName: "newTemplate"
                text: "New Flow Template"
                iconName: "plus"
                onClicked: {
                    const id = page.templates.createTemplate()
                    if (id.length > 0)
                        page.navigateRequested("workflow-template", { templateId: id })
                }
            }
        }

        Flow {
            Layout.fillWidth: true
            spacing: 12
            Repeater {
                model: page.templates
                delegate: Rectangle {
                    id: card
                    required property string id
                    required property string name
                    required property string description
                    required property var tags
                    required property string counts
                    objectName: "templateCard-" + id
                    width: 300
                    implicitHeight: cardBody.implicitHeight + 24
                    radius: Theme.radius
                    color: Theme.card
                    border.color: cardHover.hovered ? Theme.ring : Theme.border
                    HoverHandler { id: cardHover }
                    TapHandler { onTapped: page.navigateRequested("workflow-template", { templateId: card.id }) }

                    ColumnLayout {
                        id: cardBody
                        x: 12
                        y: 12
                        width: card.width - 24
                        spacing: 6
                        RowLayout {
                            Layout.fillWidth: true
                            Label {
                                Layout.fillWidth: true
                                text: card.name
                                font.weight: Font.Medium
                                elide: Text.ElideRight
                            }
                            IconButton {
                                objectName: "deleteTemplate-" + card.id
                                iconName: "x"
                                onClicked: {
                                    confirm.templateId = card.id
                                    confirm.open()
                                }
                            }
                        }
                        Label {
                            Layout.fillWidth: true
                            visible: text.length > 0
                            text: card.description
                            muted: true
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                        Flow {
                            Layout.fillWidth: true
                            spacing: 4
                            visible: card.tags.length > 0
                            Repeater {
                                model: card.tags
                                delegate: Chip {
                                    required property string modelData
                                    text: modelData
                                    monospace: false
                                }
                            }
                        }
                        Label {
                            objectName: "templateCounts"
                            text: card.counts
                            muted: true
                            font.pixelSize: 12
                        }
                    }
                }
            }
        }
    }

    ModalDialog {
        id: confirm
        property string templateId
        objectName: "deleteFlowDialog"
        title: "Delete flow?"
        Label {
            Layout.fillWidth: true
            text: page.templates.deleteQuestion(confirm.templateId)
            wrapMode: Text.Wrap
        }
        buttons: [
            ActionButton { text: "Cancel"; variant: "ghost"; onClicked: confirm.close() },
            ActionButton {
                objectName: "confirmDelete"
                text: "Delete"
                variant: "destructive"
                onClicked: {
                    page.templates.deleteTemplate(confirm.templateId)
                    confirm.close()
                }
            }
        ]
    }
}
