import QtQuick
import QtQuick.Templates as T
import Tarnwick.Ui

// The application's tooltip: popover colours and radius, shown 300 ms after `visible` turns
// true. `side` places it "below", "above" or to the "right" of its parent, `gap` pixels away,
// so it never covers the control it explains.
T.ToolTip {
    id: tip
    property string side: "below"
    property int gap: 6

    delay: 300
    x: side === "right" ? parent.width + gap : Math.round((parent.width - width) / 2)
    y: side === "right" ? Math.round((parent.height - height) / 2)
                        : side === "above" ? -height - gap : parent.height + gap
    margins: 4
    topPadding: 5
    bottomPadding: 5
    leftPadding: 8
    rightPadding: 8
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    contentItem: Text {
        text: tip.text
        font.family: Theme.fontSans
        font.pixelSize: 12
        color: Theme.foreground
    }
    background: Rectangle {
        objectName: "toolTipSurface"
        radius: Theme.radius
        color: Theme.popover
        border.width: 1
        border.color: Theme.border
    }
}
