#pragma once

#include "app/AppContext.h"
#include "host/Preferences.h"
#include "host/StartupConfig.h"
#include "host/SystemAppearance.h"
#include "ui/Theme.h"

#include <QQmlApplicationEngine>

#include <tarnwick/BuildSettings.h>

#include <memory>

class QQuickWindow;

namespace tw::app {

// Process-wide settings taken from the start-up configuration: application identity, the
// Quick Controls style and the interface fonts. Call once, after the QGuiApplication exists.
void configureApplication(const host::StartupConfig &config);

// Everything the process builds to show the window "main": preferences, the system appearance,
// the theme, the application context, and the QML engine with the application's root QML.
// main() and the window tests and start-up benchmark build the same.
class AppShell {
public:
    // `backendBaseUrl` is the backend service's address; main passes the build setting, tests the
    // address of their own server.
    explicit AppShell(const host::StartupConfig &config,
        const QString &backendBaseUrl = QString::fromUtf8(build::backendBaseUrl));
    AppShell(const AppShell &) = delete;
    AppShell &operator=(const AppShell &) = delete;

    // Loads qrc:/Tarnwick/App/Main.qml and applies the window configuration to the window
    // "main" (not shown yet). Returns nullptr when the QML did not produce that window.
    // Once the window exists, the application context restores the saved sign-in session and
    // starts the gate chain that Main.qml shows.
    QQuickWindow *load();

    QQuickWindow *window() const { return m_window; }
    host::Preferences &preferences() { return m_preferences; }
    AppContext &context() { return *m_context; }
    QQmlApplicationEngine &engine() { return m_engine; }

private:
    host::StartupConfig m_config;
    host::Preferences m_preferences;
    host::SystemAppearance m_appearance;
    ui::Theme m_theme;
    std::unique_ptr<AppContext> m_context;
    QQuickWindow *m_window = nullptr;
    QQmlApplicationEngine m_engine; // last: destroyed first, while what the QML uses still exists
};

} // namespace tw::app
