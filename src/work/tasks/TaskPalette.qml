pragma Singleton

import QtQuick
import Tarnwick.Ui

// The colours of task statuses, priorities and agents on every task surface, from the theme's
// tokens and the recurring review, urgent and medium colours.
QtObject {
    // Slate for pending rows and low priority, green for an idle agent and the new-task dialog's
    // own dots: colours the theme has no token for.
    readonly property color slate: "#94A3B8"
    readonly property color slateGrey: "#64748B"
    readonly property color idleGreen: "#10B981"

    function fade(c: color, a: real): color {
        return Qt.rgba(c.r, c.g, c.b, a)
    }

    // The dot of a status and the head of its board column.
    function statusDot(status: string): color {
        switch (status) {
        case "pending": return fade(Theme.mutedForeground, 0.5)
        case "in_progress": return Theme.primary
        case "review": return Theme.review
        case "completed": return fade(Theme.primary, 0.5)
        case "cancelled": return Theme.urgent
        default: return fade(Theme.mutedForeground, 0.3)
        }
    }

    // A board column's background tint.
    function columnTint(status: string): color {
        const dark = Theme.dark
        switch (status) {
        case "in_progress": return fade(Theme.primary, dark ? 0.06 : 0.04)
        case "review": return fade(Theme.review, dark ? 0.06 : 0.04)
        case "completed": return fade(Theme.primary, dark ? 0.04 : 0.03)
        case "cancelled": return fade(Theme.urgent, dark ? 0.06 : 0.04)
        default: return fade(Theme.muted, dark ? 0.1 : 0.3)
        }
    }

    // The status text on the task page.
    function statusText(status: string): color {
        switch (status) {
        case "pending": return Theme.mutedForeground
        case "in_progress": return Theme.primary
        case "review": return Theme.review
        case "completed": return fade(Theme.primary, 0.7)
        case "cancelled": return Theme.urgent
        default: return fade(Theme.mutedForeground, 0.6)
        }
    }

    // The compact row's left bar.
    function rowBar(status: string): color {
        switch (status) {
        case "pending": return slate
        case "in_progress": return Theme.primary
        case "review": return Theme.review
        case "completed": return fade(Theme.primary, 0.4)
        case "cancelled": return fade(Theme.urgent, 0.4)
        default: return fade(Theme.mutedForeground, 0.2)
        }
    }

    // The card's top bar.
    function priorityBar(priority: string): color {
        switch (priority) {
        case "medium": return fade(Theme.medium, 0.5)
        case "high": return Theme.review
        case "urgent": return Theme.urgent
        default: return fade(Theme.mutedForeground, 0.2)
        }
    }

    // The priority's label on cards, and the border and text of its chip on the task page.
    function priorityText(priority: string): color {
        switch (priority) {
        case "medium": return Theme.medium
        case "high": return Theme.review
        case "urgent": return Theme.urgent
        default: return fade(Theme.mutedForeground, 0.5)
        }
    }

    // An agent's status dot in the assign dialog.
    function agentDot(status: string): color {
        switch (status) {
        case "idle": return idleGreen
        case "active": return Theme.primary
        case "paused": return Theme.review
        default: return Theme.mutedForeground
        }
    }

    // The new-task dialog's own dots for statuses and priorities.
    readonly property color dialogGreen: "#22C55E"
    readonly property color dialogLightRed: "#F87171"
    function dialogStatus(status: string): color {
        switch (status) {
        case "pending": return slateGrey
        case "in_progress": return Theme.primary
        case "review": return Theme.review
        case "completed": return dialogGreen
        case "cancelled": return dialogLightRed
        default: return fade(Theme.mutedForeground, 0.4)
        }
    }
    function dialogPriority(priority: string): color {
        switch (priority) {
        case "medium": return Theme.primary
        case "high": return Theme.review
        case "urgent": return Theme.urgent
        default: return slateGrey
        }
    }
}
