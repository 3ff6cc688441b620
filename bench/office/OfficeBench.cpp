// The office scene's cost while it runs: frame times over 10 s of animation, the process's CPU
// while it shows, and the memory of its sprites and items; and, with --shots, pictures of the
// office at several moments of a flow run for a person to look at.
//
//   bench_office [--seconds N] [--opengl] [--frame-log] [--shots DIR]
//
// The scene shows 22 teammates (thirteen agents, five more engineers, four people; every one of
// the sixteen desks taken), the four couriers and, with two directors in flight, the panels and
// the ticker, on its own running clock at about 60 ticks a second, 1000 pixels wide. Qt Quick's
// software scene graph is used unless --opengl is given (the application chooses it on machines
// without a GPU). Offscreen unless QT_QPA_PLATFORM says otherwise, e.g. under Xvfb:
// `QT_QPA_PLATFORM=xcb xvfb-run -a bench_office`.
//
// Frame time: from the clock's tick (the scene model moves every walker, figure and panel) to
// the frame swapped, on the thread that does both (the software renderer draws on the GUI
// thread). CPU: user + system time of the whole process over the run, as a share of one core.
// Memory: resident memory (VmRSS) at start, with a bare window of the same size and modules, and
// after the run; the scene's share is the last above the bare window. Also the decoded size of
// the sprites the scene holds.
#include "OfficeSeed.h"

#include "host/Preferences.h"
#include "host/SqlService.h"
#include "host/SystemAppearance.h"
#include "model/records/Clock.h"
#include "model/stores/Stores.h"
#include "office/OfficeSceneModel.h"
#include "office/SceneClock.h"
#include "ui/Theme.h"
#include "ui/UiSetup.h"
#include "vault/VaultSession.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <time.h>

Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_StoresPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Work_TasksPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_OfficePlugin)

using namespace tw;

namespace {

const char *windowQml = R"(
import QtQuick
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Office

Window {
    id: window
    required property Stores stores
    required property bool pausedClock
    readonly property SceneClock clock: sceneClock
    readonly property OfficeScene scene: officeScene
    width: 1048; height: 608
    color: Theme.background
    visible: true
    SceneClock { id: sceneClock; paused: window.pausedClock }
    OfficeScene {
        id: officeScene
        x: 24; y: 24
        width: 1000
        stores: window.stores
        clock: sceneClock
    }
}
)";

long statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').first().toLong();
    }
    return 0;
}

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// CPU time of the calling thread, in milliseconds: what a frame costs without the time the
// thread waited for a core on a busy machine.
double threadCpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Spread {
    double average = 0;
    double p99 = 0;
    double worst = 0;
};

Spread spreadOf(QList<double> values)
{
    Spread s;
    if (values.isEmpty())
        return s;
    std::sort(values.begin(), values.end());
    double sum = 0;
    for (double v : values)
        sum += v;
    s.average = sum / values.size();
    s.p99 = values.at(std::min<qsizetype>(values.size() - 1, values.size() * 99 / 100));
    s.worst = values.last();
    return s;
}

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').first().toDouble() : -1;
}

// The decoded size of every sprite the scene draws: all of them are on screen at once.
qint64 spriteBytes()
{
    qint64 bytes = 0;
    QDirIterator it(QStringLiteral(":/tarnwick/office/sprites"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QImage image(it.next());
        bytes += image.sizeInBytes();
    }
    return bytes;
}

QString rendererName(QQuickWindow *window)
{
    switch (window->rendererInterface()->graphicsApi()) {
    case QSGRendererInterface::Software:
        return QStringLiteral("software scene graph");
    case QSGRendererInterface::OpenGL:
        return QStringLiteral("OpenGL (") + QString::fromLatin1(qgetenv("QT_QPA_PLATFORM"))
            + QStringLiteral(")");
    default:
        return QStringLiteral("other");
    }
}

// The items under `root`, and how many of them show. The software scene graph visits the nodes of
// every one of them, shown or not, on each frame.
std::pair<int, int> itemCount(QQuickItem *root)
{
    int all = 0;
    int shown = 0;
    std::function<void(QQuickItem *, bool)> walk = [&](QQuickItem *at, bool visible) {
        visible = visible && at->isVisible();
        ++all;
        shown += visible;
        for (QQuickItem *child : at->childItems())
            walk(child, visible);
    };
    walk(root, true);
    return { all, shown };
}

// Runs the event loop for `ms`, sleeping while there is nothing to do (as the application does).
void pump(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The flow of a demonstration run, and the office at moments of it.
void takeShots(QQuickWindow *window, stores::Stores &stores, const QString &folder)
{
    QDir().mkpath(folder);
    auto *clock = qvariant_cast<office::SceneClock *>(window->property("clock"));
    auto *scene = qvariant_cast<QQuickItem *>(window->property("scene"));
    auto *model = qvariant_cast<office::OfficeSceneModel *>(scene->property("model"));
    struct Moment {
        double ms;
        const char *name;
        std::function<void()> change;
    };
    const QList<Moment> moments {
        { 6000, "01-morning-couriers", [] {} },
        { 10500, "02-run-starts-first-panel",
            [&] { stores.agents().assignTaskToAgent("sage", "task-copy"); } },
        { 14000, "03-second-panel-ticker", [] {} },
        { 21400, "04-vault-receives", [] {} },
        { 26500, "05-last-courier", [] {} },
        { 29000, "06-panels-dismissed", [&] { model->dismiss(); } },
        { 33500, "07-new-task-brings-panels-back",
            [&] { stores.agents().assignTaskToAgent("maya", "task-deck"); } },
    };
    for (const Moment &m : moments) {
        m.change();
        pump(20); // the model reads the stores once per burst of changes
        clock->setMs(m.ms);
        pump(60);
        window->grabWindow().save(folder + QStringLiteral("/%1.png").arg(QLatin1String(m.name)));
    }
    std::printf("shots written to %s\n", qPrintable(folder));
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    bool opengl = false;
    bool frameLog = false; // each frame's clock time and CPU on stderr, to see which moments cost
    int seconds = 10;
    QString shots;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (arg == "--opengl")
            opengl = true;
        else if (arg == "--seconds" && i + 1 < argc)
            seconds = std::atoi(argv[++i]);
        else if (arg == "--frame-log")
            frameLog = true;
        else if (arg == "--shots" && i + 1 < argc)
            shots = QString::fromLocal8Bit(argv[++i]);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!opengl)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);

    host::Preferences preferences;
    host::SystemAppearance appearance;
    ui::Theme theme(&preferences, &appearance);
    theme.setPreference(QStringLiteral("dark"));
    model::Clock clock;
    host::SqlService sql;
    vault::VaultSession session(sql);
    stores::Stores stores(preferences, clock, session);
    test::seedOffice(stores, 5);

    QQmlEngine engine;
    ui::installUi(engine, &theme);
    pump(200);
    const long rssBefore = statusKiB("VmRSS");
    // A window of the same size with the same modules loaded but no scene: what remains above it
    // later is the scene's own (its items, sprites, backdrop and models).
    long rssWindow = 0;
    {
        QQmlComponent bare(&engine);
        bare.setData(
            "import QtQuick\nimport Tarnwick.Ui\nimport Tarnwick.Office\n"
            "Window { width: 1048; height: 608; visible: true; color: Theme.background\n"
            "  Rectangle { anchors.fill: parent; anchors.margins: 24; color: OfficePalette.inside } }",
            QUrl(QStringLiteral("qrc:/bench/BareWindow.qml")));
        std::unique_ptr<QObject> window(bare.create());
        pump(500);
        rssWindow = statusKiB("VmRSS");
    }

    QQmlComponent component(&engine);
    component.setData(windowQml, QUrl(QStringLiteral("qrc:/bench/OfficeBenchWindow.qml")));
    std::unique_ptr<QObject> created(component.createWithInitialProperties(
        { { "stores", QVariant::fromValue(&stores) }, { "pausedClock", !shots.isEmpty() } }));
    if (!created) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    auto *window = qobject_cast<QQuickWindow *>(created.get());
    pump(500);

    if (!shots.isEmpty()) {
        takeShots(window, stores, shots);
        return 0;
    }

    // The scene's own clock is paused; a timer of the same rate moves it, so the work of each
    // tick (the model moving everything, the bindings that follow) is timed on its own. The
    // frame's drawing is timed from the start of the frame to its swap. A frame's time is the
    // drawing plus the tick work before it; waiting for the next tick is not counted.
    auto *sceneClock = qvariant_cast<office::SceneClock *>(window->property("clock"));
    sceneClock->setPaused(true);
    QElapsedTimer wall;
    wall.start();
    double pendingTickMs = 0;
    double pendingTickCpu = 0;
    qint64 frameStart = -1;
    double frameStartCpu = 0;
    QList<double> frames;
    QList<double> frameCpu;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(16);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 t0 = wall.nsecsElapsed();
        const double c0 = threadCpuMs();
        sceneClock->setMs(t0 / 1e6);
        pendingTickMs += (wall.nsecsElapsed() - t0) / 1e6;
        pendingTickCpu += threadCpuMs() - c0;
    });
    const auto startFrame = [&] {
        if (frameStart < 0) {
            frameStart = wall.nsecsElapsed();
            frameStartCpu = threadCpuMs();
        }
    };
    QObject::connect(window, &QQuickWindow::afterAnimating, startFrame);
    QObject::connect(window, &QQuickWindow::beforeSynchronizing, startFrame);
    QObject::connect(window, &QQuickWindow::frameSwapped, [&] {
        if (frameStart >= 0) {
            frames.append((wall.nsecsElapsed() - frameStart) / 1e6 + pendingTickMs);
            frameCpu.append(threadCpuMs() - frameStartCpu + pendingTickCpu);
            if (frameLog)
                std::fprintf(stderr, "frame at %.1f ms: %.3f ms CPU\n", sceneClock->ms(), frameCpu.last());
        }
        frameStart = -1;
        pendingTickMs = 0;
        pendingTickCpu = 0;
    });
    ticker.start();
    const double cpuStart = cpuSeconds();
    wall.restart();
    pump(seconds * 1000);
    const double elapsed = wall.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpuStart;
    const long rssAfter = statusKiB("VmRSS");

    const Spread onWall = spreadOf(frames);
    const Spread onCpu = spreadOf(frameCpu);
    std::printf("renderer: %s, platform %s\n", qPrintable(rendererName(window)),
        qPrintable(QGuiApplication::platformName()));
    std::printf("occupants shown: %d, panels: %d\n",
        qvariant_cast<office::OfficeSceneModel *>(
            qvariant_cast<QQuickItem *>(window->property("scene"))->property("model"))
            ->occupants()
            ->count(),
        2);
    const auto [items, itemsShown] = itemCount(qvariant_cast<QQuickItem *>(window->property("scene")));
    std::printf("items in the scene: %d (%d shown)\n", items, itemsShown);
    std::printf("frames: %lld in %.1f s (%.1f per second)\n", qint64(frames.size()), elapsed,
        frames.size() / elapsed);
    std::printf("frame time, wall: average %.2f ms, p99 %.2f ms, worst %.2f ms\n", onWall.average, onWall.p99,
        onWall.worst);
    std::printf("frame time, GUI-thread CPU: average %.2f ms, p99 %.2f ms, worst %.2f ms\n", onCpu.average,
        onCpu.p99, onCpu.worst);
    std::printf("process CPU: %.1f %% of one core\n", 100 * cpu / elapsed);
    std::printf(
        "resident memory: %ld KiB at start, %ld KiB with a bare window, %ld KiB after %d s of the scene "
        "(scene +%ld KiB); sprites decoded %.2f MiB\n",
        rssBefore, rssWindow, rssAfter, seconds, rssAfter - rssWindow, spriteBytes() / 1048576.0);
    std::printf("load average (1 min): %.2f\n", loadAverage());
    std::fflush(stdout); // the figures are out even if tearing the window down goes wrong
    return 0;
}
