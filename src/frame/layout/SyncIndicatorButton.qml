import QtQuick
import Tarnwick.Ui
import Tarnwick.Layout

// The sync indicator of the sidebar's bottom bar; nothing when there is nothing to say.
IconButton {
    id: indicator
    required property SyncIndicator sync
    signal openSettings

    objectName: "syncIndicator"
    visible: sync.mode.length > 0
    width: visible ? 32 : 0
    iconName: sync.mode === "locked" ? "lock" : sync.mode === "syncing" ? "sync" : sync.mode === "error" ? "alert" : "check"
    iconColor: sync.mode === "locked" ? Theme.review : sync.mode === "error" ? Theme.urgent : sync.mode === "done" ? Theme.primary : Theme.mutedForeground
    tooltip: sync.tooltip
    onClicked: if (sync.opensSettings) indicator.openSettings()

    RotationAnimator on rotation {
        running: indicator.sync.mode === "syncing"
        from: 0
        to: 360
        duration: 1200
        loops: Animation.Infinite
        onStopped: indicator.rotation = 0
    }
}
