#include "WindowSetup.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>

namespace tw::app {

QQuickWindow *setUpMainWindow(QQmlApplicationEngine &engine, const host::WindowConfig &config)
{
    QQuickWindow *window = nullptr;
    for (QObject *root : engine.rootObjects()) {
        auto *candidate = qobject_cast<QQuickWindow *>(root);
        if (candidate && candidate->objectName() == config.label) {
            window = candidate;
            break;
        }
    }
    if (!window)
        return nullptr;
    window->setTitle(config.title);
    window->setMinimumSize(config.minimumSize);
    window->resize(config.initialSize);
#ifdef Q_OS_MACOS
    // The title bar overlays the content there; the window buttons stay drawn by the system.
    window->setFlag(Qt::ExpandedClientAreaHint, true);
#endif
    return window;
}

} // namespace tw::app
