#include "AppShell.h"

#include "AppFonts.h"
#include "AppIcon.h"
#include "SceneBackend.h"
#include "WindowSetup.h"
#include "frame/updates/FeedUpdateHost.h"
#include "ui/UiSetup.h"

#include <QGuiApplication>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>

// Main.qml shows the start-up screens and the main layout; every program that builds the shell
// (the application, its window tests, the start-up benchmark) needs their modules' plugins.
Q_IMPORT_QML_PLUGIN(Tarnwick_StoresPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_LayoutPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Work_TasksPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Work_FlowsPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Work_ProjectsPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_OfficePlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_AgentsPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_LibraryPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_ContextPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_PagePlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_StartupPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_PalettePlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_UpdatesPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Cloud_VoicePlugin)

namespace tw::app {

void configureApplication(const host::StartupConfig &config)
{
    QGuiApplication::setOrganizationName(config.bundleIdentifier);
    QGuiApplication::setApplicationName(config.productName);
    QGuiApplication::setApplicationVersion(config.version);
    QGuiApplication::setQuitOnLastWindowClosed(true);
    // The window's icon, and the launcher entry the desktop matches the window to.
    QGuiApplication::setWindowIcon(appIcon());
    QGuiApplication::setDesktopFileName(config.bundleIdentifier);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    chooseSceneBackend();
    loadApplicationFonts();
}

AppShell::AppShell(const host::StartupConfig &config, const QString &backendBaseUrl)
    : m_config(config)
    , m_theme(&m_preferences, &m_appearance)
    , m_context(std::make_unique<AppContext>(m_preferences, backendBaseUrl,
          QString::fromUtf8(build::identityPublishableKey), nullptr, nullptr,
          std::make_unique<frame::FeedUpdateHost>(frame::FeedUpdateHost::buildSettings(
              config.updateEndpoint, config.updatePublicKey, config.version))))
{
    ui::installUi(m_engine, &m_theme);
    // The root view's one way to the application: the start-up gate chain, its screens, the
    // layout and every store, as typed properties of `app`.
    m_engine.setInitialProperties({ { QStringLiteral("app"), QVariant::fromValue(m_context.get()) } });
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
