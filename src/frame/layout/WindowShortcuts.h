#pragma once

#include "frame/layout/ShortcutMap.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include <QQuickWindow>

namespace tw::frame {

// The layout's hold on its window: the keyboard shortcuts, seen before the focused item so they
// also work inside text fields, and the drag strip along the top that moves the window.
class WindowShortcuts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the layout view model")
    Q_PROPERTY(int windowMoves READ windowMoves NOTIFY windowMovesChanged)

public:
    // `run` carries out an action of the shortcut table.
    explicit WindowShortcuts(std::function<void(ShortcutAction)> run, QObject *parent = nullptr);
    ~WindowShortcuts() override;

    // Installs the shortcut and drag-strip handling on `window` (none: removes it).
    Q_INVOKABLE void attachWindow(QQuickWindow *window);

    // Runs the shortcut for `key` with `modifiers`; false when the combination is none.
    bool runShortcut(int key, Qt::KeyboardModifiers modifiers);
    // Handles a press in the window; true when it started a window move.
    bool handlePress(Qt::MouseButton button, const QPointF &scenePoint);
    // How many window moves the drag strip started (tests read it where no move can happen).
    int windowMoves() const { return m_windowMoves; }

signals:
    void windowMovesChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(ShortcutAction)> m_run;
    QPointer<QQuickWindow> m_window;
    int m_windowMoves = 0;
};

} // namespace tw::frame
