/*
 * Chooses Qt Quick's software scene graph on Linux desktops without a usable GPU.
 * currentGraphicsFacts probes the platform plugin, the render nodes and the environment.
 * useSoftwareScene judges those facts, and chooseSceneBackend applies the verdict before any
 * window exists.
 */
#include "SceneBackend.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>

namespace tw::app {

bool useSoftwareScene(const GraphicsFacts &facts)
{
    if (facts.backendChosen)
        return false;
    if (facts.platform != QLatin1String("xcb") && facts.platform != QLatin1String("wayland"))
        return false; // macOS, Windows and the test platforms keep their own
    // Example: xcb with no render node that opens gives true. Wayland with a node but
    // LIBGL_ALWAYS_SOFTWARE=1 also gives true.
    return facts.mesaForcedSoftware || !facts.renderNode;
}

GraphicsFacts currentGraphicsFacts()
{
    GraphicsFacts facts;
    facts.platform = QGuiApplication::platformName();
    const QStringList nodes
        = QDir(QStringLiteral("/dev/dri")).entryList({ QStringLiteral("renderD*") }, QDir::System);
    for (const QString &node : nodes) {
        QFile device(QStringLiteral("/dev/dri/") + node);
        // A node that exists but can't be opened for read-write doesn't count as a GPU.
        if (device.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
            facts.renderNode = true;
            break;
        }
    }
    const QByteArray forced = qgetenv("LIBGL_ALWAYS_SOFTWARE");
    // Unset, empty, "0" and "false" leave Mesa alone; any other value counts as forced.
    facts.mesaForcedSoftware = !forced.isEmpty() && forced != "0" && forced != "false";
    facts.backendChosen
        = qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND");
    return facts;
}

void chooseSceneBackend()
{
    if (useSoftwareScene(currentGraphicsFacts()))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace tw::app
