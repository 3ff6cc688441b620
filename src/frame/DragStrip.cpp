/*
 * Decides whether a mouse press on the window's top strip starts a system window move. It finds
 * the deepest item under the press, then refuses the move when that item or any of its ancestors
 * takes input of its own.
 */
#include "frame/DragStrip.h"

#include <QQuickItem>
#include <QVariant>

namespace tw::frame {

bool startsWindowMove(Qt::MouseButton button, qreal y, bool onInteractive)
{
    // y is in scene coordinates, so only presses from the window's top edge down to
    // dragStripHeight count, both ends included.
    return button == Qt::LeftButton && y >= 0 && y <= dragStripHeight && !onInteractive;
}

QQuickItem *itemAt(QQuickItem *root, const QPointF &scenePoint)
{
    QQuickItem *item = root;
    // Descends one childAt level at a time and returns the deepest item hit. That is root itself
    // when nothing lies under the point, and null only when root is null.
    while (item) {
        const QPointF local = item->mapFromScene(scenePoint);
        QQuickItem *child = item->childAt(local.x(), local.y());
        if (!child)
            break;
        item = child;
    }
    return item;
}

bool isInteractive(const QQuickItem *item)
{
    static const char *const interactiveTypes[] = {
        "QQuickAbstractButton",
        "QQuickTextInput",
        "QQuickTextEdit",
        "QQuickListView",
        "QQuickComboBox",
        "QQuickMouseArea",
        "QQuickPopupItem",
        "QQuickTextField",
        "QQuickTextArea",
    };
    // Walks from the hit item up through its parents, so a plain label inside a button still
    // counts as the button.
    for (const QQuickItem *it = item; it; it = it->parentItem()) {
        for (const char *type : interactiveTypes) {
            if (it->inherits(type))
                return true;
        }
        // Text with links is interactive where it shows one; treat the whole text as such.
        if (it->inherits("QQuickText") && !it->property("hoveredLink").toString().isEmpty())
            return true;
        // Flickables report interactive by default, so the flag is trusted only on other items.
        if (it->property("interactive").toBool() && !it->inherits("QQuickFlickable"))
            return true;
    }
    return false;
}

} // namespace tw::frame
