pragma Singleton

import QtQuick
import Tarnwick.Work.Tasks

// The colours of task statuses, priorities and agents on every task surface. The table lives in
// C++ (TaskTones); reading it through its property here makes every caller repaint when the theme
// changes.
QtObject {
    function statusDot(status: string): color { return TaskTones.table.statusDot(status) }
    function columnTint(status: string): color { return TaskTones.table.columnTint(status) }
    function statusText(status: string): color { return TaskTones.table.statusText(status) }
    function rowBar(status: string): color { return TaskTones.table.rowBar(status) }
    function priorityBar(priority: string): color { return TaskTones.table.priorityBar(priority) }
    function priorityText(priority: string): color { return TaskTones.table.priorityText(priority) }
    function agentDot(status: string): color { return TaskTones.table.agentDot(status) }
    function dialogStatus(status: string): color { return TaskTones.table.dialogStatus(status) }
    function dialogPriority(priority: string): color { return TaskTones.table.dialogPriority(priority) }
}
