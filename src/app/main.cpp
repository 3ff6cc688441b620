// Tarnwick's process: assemble the start-up configuration, build the application, open the
// window "main" and run the event loop until it closes.
#include "AppShell.h"

#include "host/StartupConfig.h"

#include <tarnwick/BuildSettings.h>

#include <QGuiApplication>
#include <QQmlExtensionPlugin>
#include <QQuickWindow>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_AppPlugin)

int main(int argc, char *argv[])
{
    const tw::host::StartupConfig config = tw::host::assembleStartupConfigOnLargeStack();

    QGuiApplication app(argc, argv);
    tw::app::configureApplication(config);

    tw::app::AppShell shell(config, QString::fromUtf8(tw::build::backendBaseUrl));
    QQuickWindow *window = shell.load();
    if (!window) {
        std::fputs("error: the application's window could not be built\n", stderr);
        return 1;
    }
    window->show();
    return app.exec();
}
