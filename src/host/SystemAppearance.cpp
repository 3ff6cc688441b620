/*
 * Reports whether the system prefers a dark appearance by comparing two palette colours, and turns
 * palette and theme change events on the application object into changed(), through an event
 * filter installed on construction.
 */
#include "SystemAppearance.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace tw::host {

SystemAppearance::SystemAppearance(QObject *parent)
    : QObject(parent)
{
    // Without an application instance no filter is installed, so this object never emits
    // changed().
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

bool SystemAppearance::prefersDark()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    const QPalette palette = QGuiApplication::palette();
    // Dark means the window is darker than its text: a window of lightness 30 with text of 240
    // gives true.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

bool SystemAppearance::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QCoreApplication::instance()
        && (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange))
        emit changed();
    // Passing the event on to the base filter means it is never consumed here.
    return QObject::eventFilter(watched, event);
}

} // namespace tw::host
