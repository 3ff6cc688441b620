import QtQuick
import Tarnwick.Ui

// The application's text button. variant: "primary", "ghost", "outline" or "destructive".
// `busy` shows a spinner in place of the icon and keeps the button from being pressed again.
ButtonBase {
    id: control
    property string variant: "primary"
    property bool busy: false
    property string iconName: ""

    readonly property color fillColor: variant === "primary" ? Theme.primary
                                     : variant === "destructive" ? Theme.urgent
                                     : variant === "outline" ? Theme.background : "transparent"
    readonly property color labelColor: variant === "primary" ? Theme.primaryForeground
                                      : variant === "destructive" ? "white" : Theme.foreground

    implicitHeight: 36
    implicitWidth: Math.max(64, contentItem.implicitWidth + leftPadding + rightPadding)
    leftPadding: 14
    rightPadding: 14
    font.family: Theme.fontSans
    font.pixelSize: 14
    font.weight: Font.Medium
    hoverEnabled: true
    opacity: enabled ? 1 : 0.5
    focusPolicy: Qt.StrongFocus

    // The label (and icon or spinner) centred, however wide the button is made.
    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            Spinner {
                visible: control.busy
                size: 16
                color: control.labelColor
                anchors.verticalCenter: parent.verticalCenter
            }
            Icon {
                visible: !control.busy && control.iconName.length > 0
                name: control.iconName
                color: control.labelColor
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: control.text
                font: control.font
                color: control.labelColor
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    background: Rectangle {
        radius: Theme.radius
        color: {
            if (control.variant === "ghost" || control.variant === "outline")
                return control.hovered && control.enabled ? Theme.accent : control.fillColor
            return control.hovered && control.enabled ? Qt.darker(control.fillColor, 1.12) : control.fillColor
        }
        border.width: control.variant === "outline" ? 1 : 0
        border.color: Theme.border
    }
}
