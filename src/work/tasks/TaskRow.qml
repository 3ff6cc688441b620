import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Work.Tasks

// The compact row of one task (lists such as the home page's): a status bar, the title and where
// the task lives; with `showAssignee`, "from {name}". The whole row is a button that asks to open
// the task. A dimmed row is drawn at half opacity until pointed at.
ButtonBase {
    id: row
    required property Stores stores
    required property string taskId
    property bool dimmed: false
    property bool showAssignee: false
    signal openRequested()

    readonly property TaskCardModel model: TaskCardModel {
        stores: row.stores
        taskId: row.taskId
    }

    objectName: "taskRow-" + taskId
    implicitWidth: 320
    implicitHeight: 48
    hoverEnabled: true
    opacity: dimmed && !hovered ? 0.5 : 1
    onClicked: openRequested()

    background: Rectangle {
        radius: 6
        color: row.hovered ? Theme.accent : "transparent"
        Rectangle {
            objectName: "statusBar"
            x: 0
            y: 6
            width: 3
            height: parent.height - 12
            radius: 1.5
            color: TaskPalette.rowBar(row.model.status)
        }
    }
    contentItem: ColumnLayout {
        spacing: 2
        Label {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            text: row.model.title
            font.pixelSize: 13
            font.weight: Font.Medium
            elide: Text.ElideRight
        }
        RowLayout {
            Layout.leftMargin: 12
            spacing: 4
            Label {
                text: row.model.place
                muted: true
                font.pixelSize: 11
                elide: Text.ElideRight
            }
            Label {
                visible: row.showAssignee && row.model.fromText.length > 0
                text: "· " + row.model.fromText
                color: Theme.review
                font.pixelSize: 11
            }
        }
    }
}
