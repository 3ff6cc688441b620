import QtQuick
import Tarnwick.Ui

// Fills its parent with the theme's background colour.
Rectangle {
    color: Theme.background
}
