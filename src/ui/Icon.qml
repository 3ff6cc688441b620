import QtQuick
import QtQuick.Window
import Tarnwick.Ui

// A line icon from the application's set, drawn in one colour (image://icon/<name>).
Image {
    id: icon
    property string name
    property color color: Theme.foreground
    property int size: 16

    width: size
    height: size
    opacity: color.a
    source: name.length > 0 ? "image://icon/" + name + "?color=" + encodeURIComponent(Qt.rgba(color.r, color.g, color.b, 1).toString()) : ""
    sourceSize.width: size * Screen.devicePixelRatio
    sourceSize.height: size * Screen.devicePixelRatio
    fillMode: Image.PreserveAspectFit
    smooth: true
}
