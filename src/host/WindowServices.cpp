/*
 * Window helpers for the views: a system move of a window, handing allowed link clicks to the
 * system, and focus callbacks wrapped in a Subscription handle.
 */
#include "WindowServices.h"
#include "host/Log.h"

#include "LinkPolicy.h"
#include "Opener.h"

#include <QDebug>
#include <QWindow>

namespace tw::host {

WindowServices::WindowServices(QObject *parent)
    : QObject(parent)
{
}

bool WindowServices::startDrag(QWindow *window)
{
    // A null window yields false rather than a crash.
    return window && window->startSystemMove();
}

bool WindowServices::handleLinkClick(const QString &address, bool newWindowTarget)
{
    if (!LinkPolicy::opensExternally(address, newWindowTarget))
        return false;
    const Status opened = Opener::openAddress(address);
    if (!opened)
        qCWarning(lcHost) << "Failed to open link:" << opened.error();
    // Returns true even when opening failed, so the view still does not navigate; the failure is
    // only logged.
    return true;
}

Subscription WindowServices::onFocusChanged(
    QWindow *window, QObject *context, std::function<void(bool)> onChange)
{
    // A null window or empty callback yields an inactive handle.
    if (!window || !onChange)
        return {};
    // The window's active state is read when the signal arrives, not captured at connect time.
    return Subscription(QObject::connect(window, &QWindow::activeChanged, context,
        [window, onChange = std::move(onChange)] { onChange(window->isActive()); }));
}

} // namespace tw::host
