#include "AppShell.h"

#include "AppFonts.h"
#include "WindowSetup.h"

#include <QGuiApplication>
#include <QQmlContext>
#include <QQuickStyle>
#include <QQuickWindow>

namespace tw::app {

void configureApplication(const host::StartupConfig &config)
{
    QGuiApplication::setOrganizationName(config.bundleIdentifier);
    QGuiApplication::setApplicationName(config.productName);
    QGuiApplication::setApplicationVersion(config.version);
    QGuiApplication::setQuitOnLastWindowClosed(true);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    loadApplicationFonts();
}

AppShell::AppShell(const host::StartupConfig &config)
    : m_config(config)
    , m_theme(&m_preferences, &m_appearance)
{
    ui::registerTheme(&m_theme);
    // Views reach the drag, link and focus services as `hostWindow`.
    m_engine.rootContext()->setContextProperty(QStringLiteral("hostWindow"), &m_windowServices);
}

QQuickWindow *AppShell::load()
{
    m_engine.addImportPath(QStringLiteral("qrc:/"));
    m_engine.load(QUrl(QStringLiteral("qrc:/Tarnwick/App/Main.qml")));
    m_window = setUpMainWindow(m_engine, m_config.window);
    return m_window;
}

} // namespace tw::app
