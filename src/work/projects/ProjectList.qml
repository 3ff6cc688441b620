pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Work.Projects

// The projects list: a header whose columns sort on a click, and one row per project.
ColumnLayout {
    id: list
    required property ProjectTableModel model
    signal openRequested(string projectId)
    signal editRequested(string projectId)
    signal deleteRequested(string projectId, string name)

    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        Layout.preferredHeight: 32
        spacing: 8
        Repeater {
            model: [["name", "Name", 3], ["status", "Status", 1], ["flows", "Flows", 1], ["due", "Due", 1]]
            delegate: ButtonBase {
                id: header
                required property var modelData
                objectName: "sort-" + modelData[0]
                Layout.fillWidth: true
                Layout.preferredWidth: modelData[2]
                implicitHeight: 28
                contentItem: Label {
                    muted: true
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    text: header.modelData[1] + (list.model.sortColumn === header.modelData[0]
                                                 ? (list.model.descending ? " ↓" : " ↑") : "")
                }
                onClicked: list.model.sortBy(modelData[0])
            }
        }
        Item { Layout.preferredWidth: 64 }
    }

    ListView {
        id: rows
        objectName: "projectRows"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        model: list.model
        delegate: ProjectRow {
            width: rows.width
            onOpenRequested: projectId => list.openRequested(projectId)
            onEditRequested: projectId => list.editRequested(projectId)
            onDeleteRequested: (projectId, name) => list.deleteRequested(projectId, name)
        }
    }
}
