pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Work.Tasks

// The comments of one task and the box to add one. "@" in the box opens a picker of people and
// agents; people chosen there are notified when the comment is posted (⌘↵ / Ctrl+Enter or Post).
ColumnLayout {
    id: thread
    required property Stores stores
    required property string taskId

    objectName: "commentThread"
    spacing: 10

    CommentThreadModel {
        id: comments
        stores: thread.stores
        taskId: thread.taskId
        mentionColor: Theme.primary
    }
    CommentComposerModel {
        id: composer
        stores: thread.stores
        taskId: thread.taskId
    }

    Label {
        objectName: "commentsHeading"
        text: comments.heading
        font.pixelSize: 13
        font.weight: Font.DemiBold
    }

    Repeater {
        model: comments
        delegate: RowLayout {
            id: comment
            required property int index
            required property string authorName
            required property string authorInitials
            required property bool authorIsAgent
            required property string timeText
            required property string html
            objectName: "comment" + index
            Layout.fillWidth: true
            spacing: 10
            AvatarMark {
                Layout.alignment: Qt.AlignTop
                size: 26
                initials: comment.authorInitials
                agent: comment.authorIsAgent
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                RowLayout {
                    spacing: 6
                    Label { text: comment.authorName; font.pixelSize: 13; font.weight: Font.Medium }
                    Label { text: comment.timeText; muted: true; font.pixelSize: 11 }
                }
                Label {
                    objectName: "commentText"
                    Layout.fillWidth: true
                    text: comment.html
                    textFormat: Text.StyledText
                    wrapMode: Text.Wrap
                    font.pixelSize: 13
                }
            }
        }
    }

    ColumnLayout {
        visible: composer.canWrite
        Layout.fillWidth: true
        spacing: 4

        T.TextArea {
            id: box
            objectName: "commentBox"
            Layout.fillWidth: true
            implicitHeight: Math.max(64, contentHeight + topPadding + bottomPadding)
            padding: 10
            wrapMode: TextEdit.Wrap
            font.family: Theme.fontSans
            font.pixelSize: 13
            color: Theme.foreground
            placeholderText: "Add a comment… type @ to mention"
            placeholderTextColor: Theme.mutedForeground
            selectionColor: Theme.primary
            selectedTextColor: Theme.primaryForeground
            background: Rectangle {
                radius: Theme.radius
                color: Theme.background
                border.width: box.activeFocus ? 2 : 1
                border.color: box.activeFocus ? Theme.ring : Theme.input
            }
            Text {
                x: box.leftPadding
                y: box.topPadding
                visible: box.length === 0 && !box.preeditText
                text: box.placeholderText
                font: box.font
                color: box.placeholderTextColor
            }

            function insertChosen(row: int) {
                text = composer.insertMention(text, cursorPosition, row)
                cursorPosition = composer.insertedCaret
            }
            function postNow() {
                if (composer.post(text))
                    clear()
            }
            // The caret moves after the text changes: both are read again.
            onTextChanged: composer.textEdited(text, cursorPosition)
            onCursorPositionChanged: composer.textEdited(text, cursorPosition)
            onActiveFocusChanged: {
                if (!activeFocus)
                    composer.closePicker()
            }
            Keys.onPressed: event => {
                if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                        && (event.modifiers & Qt.ControlModifier)) {
                    postNow()
                    event.accepted = true
                    return
                }
                const names = {}
                names[Qt.Key_Down] = "down"
                names[Qt.Key_Up] = "up"
                names[Qt.Key_Return] = "enter"
                names[Qt.Key_Enter] = "enter"
                names[Qt.Key_Tab] = "tab"
                names[Qt.Key_Escape] = "escape"
                const name = names[event.key]
                if (name === undefined || !composer.pickerOpen)
                    return
                composer.pressKey(name)
                if (name === "enter" || name === "tab")
                    insertChosen(-1)
                event.accepted = true
            }
        }

        Rectangle {
            objectName: "mentionPicker"
            visible: composer.pickerOpen
            Layout.fillWidth: true
            implicitHeight: mentionList.implicitHeight + 8
            radius: Theme.radius
            color: Theme.popover
            border.color: Theme.border
            ListView {
                id: mentionList
                x: 4
                y: 4
                width: parent.width - 8
                implicitHeight: Math.min(count, 6) * 30
                height: implicitHeight
                clip: true
                model: composer.mentions
                currentIndex: composer.highlight
                delegate: Rectangle {
                    id: mention
                    required property int index
                    required property string name
                    required property string kind
                    required property string initials
                    objectName: "mention" + index
                    width: mentionList.width
                    height: 30
                    radius: 6
                    color: index === composer.highlight ? Theme.accent : "transparent"
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        spacing: 8
                        AvatarMark { size: 20; initials: mention.initials; agent: mention.kind === "agent" }
                        Label { text: mention.name; font.pixelSize: 13 }
                    }
                    TapHandler {
                        onTapped: {
                            box.insertChosen(mention.index)
                            box.forceActiveFocus()
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Label { text: "⌘↵ to post"; muted: true; font.pixelSize: 11 }
            Item { Layout.fillWidth: true }
            ActionButton {
                objectName: "commentPost"
                visible: box.text.trim().length > 0
                text: "Post"
                implicitHeight: 28
                font.pixelSize: 12
                onClicked: box.postNow()
            }
        }
    }
}
