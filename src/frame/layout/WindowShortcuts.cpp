#include "frame/layout/WindowShortcuts.h"

#include "frame/layout/DragStrip.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace tw::frame {

namespace {

// True while a modal popup (a dialog) is open in `window`. Popups live on the window's overlay,
// a child of its content item, each as a popup item whose QObject parent is the popup itself.
bool modalPopupOpen(const QQuickWindow &window)
{
    for (const QQuickItem *layer : window.contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay"))
            continue;
        for (const QQuickItem *shown : layer->childItems()) {
            if (!shown->isVisible() || !shown->inherits("QQuickPopupItem"))
                continue;
            if (const QObject *popup = shown->parent(); popup && popup->property("modal").toBool())
                return true;
        }
    }
    return false;
}

} // namespace

WindowShortcuts::WindowShortcuts(std::function<void(ShortcutAction)> run, QObject *parent)
    : QObject(parent)
    , m_run(std::move(run))
{
}

WindowShortcuts::~WindowShortcuts()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

void WindowShortcuts::attachWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

bool WindowShortcuts::runShortcut(int key, Qt::KeyboardModifiers modifiers)
{
    const ShortcutAction action = shortcutAction(key, modifiers);
    if (action == ShortcutAction::None)
        return false;
    m_run(action);
    return true;
}

bool WindowShortcuts::handlePress(Qt::MouseButton button, const QPointF &scenePoint)
{
    if (!m_window)
        return false;
    const QQuickItem *target = itemAt(m_window->contentItem(), scenePoint);
    if (!startsWindowMove(button, scenePoint.y(), isInteractive(target)))
        return false;
    ++m_windowMoves;
    emit windowMovesChanged();
    m_window->startSystemMove(); // false where the platform cannot; the press then does nothing
    return true;
}

bool WindowShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        // Seen by the window before the focused item, so the shortcuts also work while a text
        // field holds the focus, and the key's ordinary effect is suppressed.
        // While a dialog is open only its own keys act: nothing changes behind it.
        auto *key = static_cast<QKeyEvent *>(event);
        if (shortcutAction(key->key(), key->modifiers()) == ShortcutAction::None || modalPopupOpen(*m_window))
            return false;
        key->accept();
        if (event->type() == QEvent::KeyPress)
            runShortcut(key->key(), key->modifiers());
        return true;
    }
    case QEvent::MouseButtonPress: {
        // The press goes on after starting a move, so that an open panel still closes on it;
        // nothing under the strip takes presses, or the move would not have started.
        auto *mouse = static_cast<QMouseEvent *>(event);
        handlePress(mouse->button(), mouse->scenePosition());
        return false;
    }
    default:
        return false;
    }
}

} // namespace tw::frame
