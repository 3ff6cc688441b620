// Tarnwick's process: assemble the start-up configuration, build the application, open the
// window "main" and run the event loop until it closes.
#include "AppFonts.h"
#include "WindowSetup.h"

#include "host/Preferences.h"
#include "host/StartupConfig.h"
#include "host/SystemAppearance.h"
#include "ui/Theme.h"
#include "ui/UiSetup.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_AppPlugin)

int main(int argc, char *argv[])
{
    const tw::host::StartupConfig config = tw::host::assembleStartupConfigOnLargeStack();

    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(config.bundleIdentifier);
    QGuiApplication::setApplicationName(config.productName);
    QGuiApplication::setApplicationVersion(config.version);
    QGuiApplication::setQuitOnLastWindowClosed(true);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    tw::app::loadApplicationFonts();

    tw::host::Preferences preferences;
    tw::host::SystemAppearance appearance;
    tw::ui::Theme theme(&preferences, &appearance);

    QQmlApplicationEngine engine;
    tw::ui::installUi(engine, &theme);
    engine.load(QUrl(QStringLiteral("qrc:/Tarnwick/App/Main.qml")));
    QQuickWindow *window = tw::app::setUpMainWindow(engine, config.window);
    if (!window) {
        std::fputs("error: the application's window could not be built\n", stderr);
        return 1;
    }
    window->show();
    return app.exec();
}
