import QtQuick
import QtQuick.Shapes
import Tarnwick.Ui

// A spinning ring, open at the top, in the primary colour (24 pixels, 2-pixel border by default).
Item {
    id: spinner
    property int size: 24
    property int lineWidth: 2
    property color color: Theme.primary
    property bool running: visible

    implicitWidth: size
    implicitHeight: size

    Shape {
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 800
            loops: Animation.Infinite
            running: spinner.running
        }
        ShapePath {
            strokeColor: spinner.color
            strokeWidth: spinner.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: spinner.size / 2
                centerY: spinner.size / 2
                radiusX: (spinner.size - spinner.lineWidth) / 2
                radiusY: radiusX
                startAngle: -60
                sweepAngle: 300
            }
        }
    }
}
