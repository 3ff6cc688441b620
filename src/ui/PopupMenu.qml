import QtQuick
import QtQuick.Templates as T
import Tarnwick.Ui

// A context or action menu on the card surface; fill it with MenuEntry items.
T.Menu {
    id: menu
    padding: 4
    implicitWidth: Math.max(180, contentItem.implicitWidth + leftPadding + rightPadding)
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding

    contentItem: ListView {
        implicitHeight: contentHeight
        implicitWidth: 180
        model: menu.contentModel
        interactive: Window.window ? contentHeight > Window.window.height : false
        clip: true
        currentIndex: menu.currentIndex
    }
    background: Rectangle {
        radius: Theme.radius
        color: Theme.popover
        border.color: Theme.border
    }
}
