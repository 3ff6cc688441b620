import QtQuick
import Tarnwick.Ui
import Tarnwick.Cloud.Voice

// The microphone button of dialogs that take spoken input: a microphone when idle, red with five
// bars following the level while recording, a dimmed spinner while the recording is transcribed.
ButtonBase {
    id: button
    required property VoiceRecorder recorder
    readonly property bool recording: recorder.phase === "recording"
    readonly property bool processing: recorder.phase === "processing"

    objectName: "voiceButton"
    implicitWidth: 32
    implicitHeight: 32
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    enabled: !processing
    opacity: processing ? 0.5 : 1
    Accessible.name: recorder.hint
    onClicked: recorder.handleVoiceClick()

    ThemedToolTip {
        visible: button.hovered
        text: button.recorder.hint
    }

    contentItem: Item {
        Icon {
            anchors.centerIn: parent
            visible: !button.recording && !button.processing
            name: "mic"
            size: 16
            color: button.hovered ? Theme.foreground : Theme.mutedForeground
        }
        Row {
            objectName: "voiceBars"
            anchors.centerIn: parent
            visible: button.recording
            spacing: 2
            Repeater {
                model: button.recorder.barHeights
                delegate: Rectangle {
                    required property real modelData
                    anchors.verticalCenter: parent.verticalCenter
                    width: 2
                    height: modelData
                    radius: 1
                    color: Theme.primaryForeground
                }
            }
        }
        Spinner {
            anchors.centerIn: parent
            visible: button.processing
            size: 16
        }
    }
    background: Rectangle {
        radius: Theme.radius
        color: button.recording ? Theme.urgent : button.hovered ? Theme.accent : "transparent"
    }
}
