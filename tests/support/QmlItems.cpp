/*
 * Depth-first searches of the visual tree by object name, plus small input helpers for QML tests.
 * The searches return the first match in pre-order, so the root wins over its children and earlier
 * children win over later ones.
 */
#include "QmlItems.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

QQuickItem *findVisibleItem(QQuickItem *root, const QString &name)
{
    // A hidden item prunes its whole subtree, so a visible child under a hidden parent is not
    // found either.
    if (!root->isVisible())
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findVisibleItem(child, name))
            return found;
    }
    return nullptr;
}

bool clickItem(QQuickWindow *window, QQuickItem *item)
{
    if (!item || !item->isVisible())
        return false;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    return true;
}

void typeText(QWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}
