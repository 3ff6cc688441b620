#pragma once

#include "host/Subscription.h"

#include <QObject>
#include <QString>

#include <functional>

class QWindow;

namespace tw::host {

// The window operations the application's views use: starting a system window drag, focus
// notifications, and handing clicked links to the system (through LinkPolicy and Opener).
// The QML-callable half is exposed to the views by the application (src/app).
class WindowServices : public QObject {
    Q_OBJECT
public:
    explicit WindowServices(QObject *parent = nullptr);

    // The system moves `window` with the pointer until the button is released. False when the
    // platform cannot (the offscreen platform, some window managers).
    Q_INVOKABLE bool startDrag(QWindow *window);

    // A click on a link: hands it to the system's default application when LinkPolicy allows
    // and returns true (the caller then does not navigate); false leaves the link alone.
    Q_INVOKABLE bool handleLinkClick(const QString &address, bool newWindowTarget);

    // Calls `onChange(true)` when `window` gains focus and `onChange(false)` when it loses it,
    // on the UI thread, until the returned handle is dropped or `context` is destroyed.
    static Subscription onFocusChanged(QWindow *window, QObject *context, std::function<void(bool)> onChange);
};

} // namespace tw::host
