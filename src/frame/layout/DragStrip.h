#pragma once

#include <QPointF>
#include <Qt>

class QQuickItem;

namespace tw::frame {

// The strip along the top of the window that moves the window when pressed.
constexpr qreal dragStripHeight = 56;

// Whether a press starts a window move: the primary button, at most 56 logical pixels below
// the top of the content, not on an interactive element.
bool startsWindowMove(Qt::MouseButton button, qreal y, bool onInteractive);

// The item a press at `scenePoint` lands on: the topmost visible item within `root` (children
// above their parent, higher z first, later siblings first) that takes the primary mouse button;
// nullptr when none does (empty background, plain text, rectangles).
QQuickItem *itemAt(QQuickItem *root, const QPointF &scenePoint);

// Whether `item` or one of its ancestors is a button, link, text field, list, text area or
// another element acting as a button (a MouseArea, or an item with the property
// `interactive: true` set for this purpose).
bool isInteractive(const QQuickItem *item);

} // namespace tw::frame
