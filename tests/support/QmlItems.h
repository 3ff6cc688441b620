#pragma once

#include <QString>

class QQuickItem;
class QQuickWindow;
class QWindow;

// The item named `name` under `root`, found through the visual tree: items made by loaders,
// repeaters and popups are not always QObject children of the view. Null when there is none.
QQuickItem *findItem(QQuickItem *root, const QString &name);
// The same, passing over hidden items (a closed dialog, a screen being replaced).
QQuickItem *findVisibleItem(QQuickItem *root, const QString &name);

// Clicks the middle of `item` in `window`; false when the item is missing or hidden.
bool clickItem(QQuickWindow *window, QQuickItem *item);

// Types `text` into `window`, one key click per character (QTest::keyClicks takes only widgets).
void typeText(QWindow *window, const QString &text);
