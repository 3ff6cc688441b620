import QtQuick
import Tarnwick.Ui

// A spinning ring, open at the top, in the primary colour (24 pixels, 2-pixel border by default).
// The ring is painted once and turned by an animator. (A QtQuick.Shapes ring crashed Qt 6.4's
// software scene graph now and then when a spinner went away while a frame was being prepared.)
Item {
    id: spinner
    property int size: 24
    property int lineWidth: 2
    property color color: Theme.primary
    property bool running: visible

    implicitWidth: size
    implicitHeight: size

    Canvas {
        id: ring
        anchors.fill: parent
        antialiasing: true
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 800
            loops: Animation.Infinite
            running: spinner.running
        }
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.strokeStyle = spinner.color
            ctx.lineWidth = spinner.lineWidth
            ctx.lineCap = "round"
            ctx.beginPath()
            // From 60° above the right-hand side, 300° clockwise: the gap is at the top.
            ctx.arc(spinner.size / 2, spinner.size / 2, (spinner.size - spinner.lineWidth) / 2,
                    -Math.PI / 3, 4 * Math.PI / 3, false)
            ctx.stroke()
        }
    }
    onColorChanged: ring.requestPaint()
    onSizeChanged: ring.requestPaint()
    onLineWidthChanged: ring.requestPaint()
}
