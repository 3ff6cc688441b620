#include "AppShell.h"

#include "AppFonts.h"
#include "WindowSetup.h"
#include "ui/UiSetup.h"

#include <QGuiApplication>
#include <QQmlExtensionPlugin>
#include <QQmlContext>
#include <QQuickStyle>
#include <QQuickWindow>

// Main.qml shows the start-up screens of Tarnwick.Frame; every program that builds the shell
// (the application, its window tests, the start-up benchmark) needs that module's plugin.
Q_IMPORT_QML_PLUGIN(Tarnwick_FramePlugin)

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

AppShell::AppShell(const host::StartupConfig &config, const QString &backendBaseUrl)
    : m_config(config)
    , m_theme(&m_preferences, &m_appearance)
    , m_context(std::make_unique<AppContext>(m_preferences, backendBaseUrl,
                                             QString::fromUtf8(build::identityPublishableKey)))
{
    ui::installUi(m_engine, &m_theme);
    // The start-up gate chain, its screens and every store reach the views as `app`.
    m_engine.rootContext()->setContextProperty(QStringLiteral("app"), m_context.get());
    // The main layout's state and rules, shown once every start-up gate holds.
    m_engine.rootContext()->setContextProperty(QStringLiteral("layoutModel"), m_context->layoutModel());
    // Views reach the drag, link and focus services as `hostWindow`.
    m_engine.rootContext()->setContextProperty(QStringLiteral("hostWindow"), &m_windowServices);
}

QQuickWindow *AppShell::load()
{
    m_engine.addImportPath(QStringLiteral("qrc:/"));
    m_engine.load(QUrl(QStringLiteral("qrc:/Tarnwick/App/Main.qml")));
    m_window = setUpMainWindow(m_engine, m_config.window);
    if (m_window)
        m_context->start(m_window);
    return m_window;
}

} // namespace tw::app
