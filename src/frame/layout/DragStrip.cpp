#include "frame/layout/DragStrip.h"

#include <QQuickItem>
#include <QVariant>

#include <algorithm>

namespace tw::frame {

bool startsWindowMove(Qt::MouseButton button, qreal y, bool onInteractive)
{
    return button == Qt::LeftButton && y >= 0 && y <= dragStripHeight && !onInteractive;
}

QQuickItem *itemAt(QQuickItem *root, const QPointF &scenePoint)
{
    if (!root || !root->isVisible())
        return nullptr;
    const bool inside = root->contains(root->mapFromScene(scenePoint));
    // A clipping item hides whatever its children draw outside it.
    if (root->clip() && !inside)
        return nullptr;
    // Children that cover a whole area without taking presses (an inactive Loader, a layout's
    // background) must not hide what lies under them, so every child is searched.
    QList<QQuickItem *> children = root->childItems();
    std::stable_sort(children.begin(), children.end(),
        [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (QQuickItem *found = itemAt(*it, scenePoint))
            return found;
    }
    // The window's popup layer covers everything while a popup (a panel, a tooltip) is open and
    // passes presses outside its popups on to what lies under it: only its popups count.
    if (root->inherits("QQuickOverlay"))
        return nullptr;
    if (inside && (root->acceptedMouseButtons() & Qt::LeftButton))
        return root;
    return nullptr;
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
    for (const QQuickItem *it = item; it; it = it->parentItem()) {
        for (const char *type : interactiveTypes) {
            if (it->inherits(type))
                return true;
        }
        // Text with links is interactive where it shows one; treat the whole text as such.
        if (it->inherits("QQuickText") && !it->property("hoveredLink").toString().isEmpty())
            return true;
        if (it->property("interactive").toBool() && !it->inherits("QQuickFlickable"))
            return true;
    }
    return false;
}

} // namespace tw::frame
