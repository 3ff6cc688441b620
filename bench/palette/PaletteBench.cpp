// Measures the command palette over a large vault: 20,000 tasks (in 2,000 runs of 500 projects),
// 500 projects, 2,000 runs and 5,000 documents in a real index database, in the real main layout
// (offscreen unless QT_QPA_PLATFORM says otherwise).
//
//   bench_palette [rounds]      (default 20)
//
// Each round opens the palette with Ctrl+K and takes the time to the first frame swapped after
// it (the documents' list from the index arrives afterwards and is timed separately), then types
// "lau" key by key, timing each keystroke to the next frame (the results filtered in C++) and to
// the index's match set for that query, then closes the palette with Escape. Prints medians and
// the slowest of each, with the load average when the run began.
#include "frame/layout/LayoutViewModel.h"
#include "frame/palette/CommandPaletteModel.h"
#include "frame/palette/PaletteItems.h"
#include "host/Preferences.h"
#include "host/SqlService.h"
#include "host/SystemAppearance.h"
#include "model/stores/Stores.h"
#include "ui/Theme.h"
#include "ui/UiSetup.h"
#include "vault/DocIndex.h"
#include "vault/VaultSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

// The initializer runs during static initialization, before main, and turns off stdout buffering,
// so each line printed below appears at once, even if a later step hangs or the process ends
// early.
static const bool unbuffered = std::setvbuf(stdout, nullptr, _IONBF, 0) == 0;

// Links the QML modules in statically, so the imports in the window below and in the main layout
// resolve without plugins on disk.
Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_StoresPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_LayoutPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Work_TasksPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_PalettePlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_UpdatesPlugin)

using namespace tw;

namespace {

// The real main layout fills a 1280×800 window; its model is a required property, so the window is
// made with createWithInitialProperties.
const char *windowQml = R"(
import QtQuick
import QtQuick.Window
import Tarnwick.Ui
import Tarnwick.Layout
Window {
    id: window
    required property LayoutViewModel layoutModel
    width: 1280
    height: 800
    visible: true
    color: Theme.background
    MainLayout {
        anchors.fill: parent
        model: window.layoutModel
    }
}
)";

// Sixteen words that every generated name cycles through; only "launch" contains "lau", so the
// query matches items whose names draw that word.
const char *words[] = { "launch", "budget", "review", "hiring", "roadmap", "design", "release", "customer",
    "invoice", "partner", "research", "support", "pricing", "onboarding", "security", "marketing" };

// Polls `done` and runs the event loop in slices of at most 5 ms between polls; returns false once
// more than `ms` has passed (20 s by default). A condition that already holds returns true without
// processing any events. Only the index opening and the palette opening check the result; the
// other waits go on regardless.
template <typename F> bool waitFor(F done, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Timings in milliseconds for one measured step. text() sorts a copy and reports the element at
// size/2 as the median, the upper middle one for an even count (for 60 values, index 30), and the
// largest as the max; with no values it prints "-".
struct Figures {
    QList<double> values;
    void add(double ms) { values << ms; }
    QString text() const
    {
        QList<double> v = values;
        std::sort(v.begin(), v.end());
        if (v.isEmpty())
            return QStringLiteral("-");
        return QStringLiteral("median %1 ms, max %2 ms (n=%3)")
            .arg(v[v.size() / 2], 0, 'f', 1)
            .arg(v.last(), 0, 'f', 1)
            .arg(v.size());
    }
};

// CPU time of this thread: what the interface thread spent, apart from waiting for a core.
double threadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The first three fields of /proc/loadavg, the 1, 5 and 15 minute load averages, or an empty
// string when the file cannot be opened.
QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2)
                                       : QString();
}

} // namespace

int main(int argc, char **argv)
{
    // The platform is picked when QGuiApplication is constructed, so the offscreen default has to
    // be in the environment before that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // HOME and XDG_CONFIG_HOME point into a temporary folder, so preferences and the vault are
    // written there; the folder is removed when `home` goes out of scope at the end of main.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    QGuiApplication app(argc, argv);
    // At least one round; a non-numeric argument gives 0 from atoi and so one round.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    std::printf("load average at start: %s\n", qPrintable(loadAverage()));

    host::Preferences preferences;
    host::SystemAppearance appearance;
    ui::Theme theme(&preferences, &appearance);
    QQmlEngine engine;
    ui::installUi(engine, &theme);
    model::Clock clock;
    host::SqlService sql;
    vault::VaultSession session(sql);
    const QString vaultPath = home.path() + QStringLiteral("/Documents/vault");
    QDir().mkpath(vaultPath + QStringLiteral("/keelhouse"));
    // The index database is opened asynchronously; the stores are built only after it is ready,
    // and a failed open ends the run with exit code 1.
    auto opened = session.openIndex(vaultPath);
    waitFor([&] { return opened.isFinished(); });
    if (!opened.result()) {
        std::fprintf(stderr, "cannot open the index: %s\n", qPrintable(opened.result().error()));
        return 1;
    }
    stores::Stores stores(preferences, clock, session);

    model::Workspace workspace;
    workspace.id = QStringLiteral("ws-1");
    workspace.name = QStringLiteral("Acme Corp");
    stores.workspaces().setWorkspaces({ workspace });
    stores.workspaces().setActiveWorkspace(workspace);
    // Index modulo 16: word(0) and word(16) are both "launch", word(7) is "customer".
    const auto word = [](int i) { return QLatin1String(words[i % std::size(words)]); };
    QList<model::Project> projects;
    QList<model::FlowRun> runs;
    QList<model::Task> tasks;
    // For example, p = 7 gives "customer budget project 7", since word(7) is "customer" and word(7
    // / 7) is "budget".
    for (int p = 0; p < 500; ++p) {
        model::Project project;
        project.id = QStringLiteral("proj-%1").arg(p);
        project.workspaceId = workspace.id;
        project.name = QStringLiteral("%1 %2 project %3").arg(word(p), word(p / 7)).arg(p);
        project.description = QStringLiteral("The %1 work of the %2 team").arg(word(p + 3), word(p + 5));
        projects << project;
    }
    // r % 500 gives each project exactly four runs.
    for (int r = 0; r < 2000; ++r) {
        model::FlowRun run;
        run.id = QStringLiteral("run-%1").arg(r);
        run.projectId = projects[r % 500].id;
        run.name = QStringLiteral("%1 plan %2").arg(word(r + 1)).arg(r);
        runs << run;
    }
    // t % 2000 gives each run ten tasks; t * 3 walks through all sixteen words, because 3 and 16
    // share no factor.
    for (int t = 0; t < 20000; ++t) {
        model::Task task;
        task.id = QStringLiteral("task-%1").arg(t);
        task.workflowRunId = runs[t % 2000].id;
        task.title = QStringLiteral("%1 the %2 notes %3").arg(word(t * 3), word(t + 2)).arg(t);
        tasks << task;
    }
    stores.projects().setProjects(projects);
    stores.runs().setRuns(runs);
    stores.tasks().setTasks(tasks);
    QList<model::VaultDoc> docs;
    for (int d = 0; d < 5000; ++d) {
        model::VaultDoc doc;
        doc.filePath = vaultPath + QStringLiteral("/Acme Corp/Docs/doc-%1.md").arg(d);
        doc.workspaceId = workspace.id;
        doc.title = QStringLiteral("%1 memo %2").arg(word(d + 7)).arg(d);
        // Each body is one sentence repeated eight times; the preview is its first 60 characters,
        // and the timestamps differ only in the minute, d % 60 padded to two digits.
        doc.body = QStringLiteral("Notes on %1, %2 and %3 for the quarter. ")
                       .arg(word(d), word(d + 1), word(d + 9))
                       .repeated(8);
        doc.preview = doc.body->left(60);
        doc.createdAt = doc.updatedAt
            = QStringLiteral("2026-03-02T10:%1:00.000Z").arg(d % 60, 2, 10, QLatin1Char('0'));
        docs << doc;
    }
    // The 5000 documents are written to the index database itself; the wait is longer here (120 s)
    // than the default.
    auto indexed = vault::DocIndex(*session.index()).upsertMany(docs);
    waitFor([&] { return indexed.isFinished(); }, 120000);

    frame::LayoutViewModel layout(stores, nullptr, nullptr);
    layout.reset();
    QQmlComponent component(&engine);
    component.setData(windowQml, QUrl(QStringLiteral("qrc:/bench/PaletteWindow.qml")));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.createWithInitialProperties(
        { { QStringLiteral("layoutModel"), QVariant::fromValue(&layout) } })));
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    QTest::qWaitForWindowExposed(window.get());
    int frames = 0;
    // Counts every swap; each measurement compares it with the count taken before its key press,
    // so only a frame swapped after that press ends the timing.
    QObject::connect(window.get(), &QQuickWindow::frameSwapped, window.get(), [&] { ++frames; });

    // Items a Loader makes are reached through the visual tree, not as QObject children.
    std::function<QQuickItem *(QQuickItem *)> findPalette = [&](QQuickItem *item) -> QQuickItem * {
        // Depth-first search; the first item named "commandPalette" is returned.
        if (item->objectName() == QLatin1String("commandPalette"))
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findPalette(child))
                return found;
        }
        return nullptr;
    };
    // Null until the Loader has made the palette item; the model is found as a QObject child of
    // that item by its objectName.
    const auto paletteModel = [&]() -> frame::CommandPaletteModel * {
        QQuickItem *palette = findPalette(window->contentItem());
        return palette ? palette->findChild<frame::CommandPaletteModel *>(QStringLiteral("paletteModel"))
                       : nullptr;
    };
    Figures open, openCpu, docsLoaded, keystroke, keystrokeCpu, matchSet;
    // Overwritten on every keystroke, so the printed figure is the count after the final "u" of
    // the last round.
    int results = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        int before = frames;
        timer.start();
        double cpu = threadCpuMs();
        QTest::keyClick(window.get(), Qt::Key_K, Qt::ControlModifier);
        frame::CommandPaletteModel *model = nullptr;
        // Open time ends once a new frame has swapped and the model is found; `model ||` keeps the
        // model found on an earlier poll, so the visual tree is walked only until it is found.
        if (!waitFor([&] { return frames > before && (model || (model = paletteModel())); })) {
            std::fprintf(stderr, "the palette did not open (open flag %d, frames %d)\n",
                int(layout.overlays()->paletteOpen()), frames);
            return 1;
        }
        open.add(timer.nsecsElapsed() / 1e6);
        openCpu.add(threadCpuMs() - cpu);
        // The timer is not restarted, so this figure includes the open time above.
        waitFor([&] { return !model->isWaitingForIndex(); });
        docsLoaded.add(timer.nsecsElapsed() / 1e6);
        QTest::qWait(40); // the field takes the focus 30 ms after opening

        // Each keystroke gets its own timer and CPU start; the keystroke figure ends at the next
        // frame, and the match-set figure, on the same timer, ends when the model no longer waits
        // for the index.
        for (const char c : { 'l', 'a', 'u' }) {
            before = frames;
            timer.restart();
            cpu = threadCpuMs();
            QTest::keyClick(window.get(), c);
            waitFor([&] { return frames > before; });
            keystroke.add(timer.nsecsElapsed() / 1e6);
            keystrokeCpu.add(threadCpuMs() - cpu);
            waitFor([&] { return !model->isWaitingForIndex(); });
            matchSet.add(timer.nsecsElapsed() / 1e6);
            results = model->count();
        }
        QTest::keyClick(window.get(), Qt::Key_Escape);
        // The next round starts only after the overlay reports the palette closed, plus 20 ms, so
        // its Ctrl+K opens a new palette.
        waitFor([&] { return !layout.overlays()->paletteOpen(); });
        QTest::qWait(20);
    }
    std::printf(
        "items: 20000 tasks, 500 projects, 2000 runs, 5000 documents; \"lau\" leaves %d results\n", results);
    std::printf("open to first frame:            %s\n", qPrintable(open.text()));
    std::printf("  interface thread CPU:         %s\n", qPrintable(openCpu.text()));
    std::printf("open to documents listed:       %s\n", qPrintable(docsLoaded.text()));
    std::printf("keystroke to next frame:        %s\n", qPrintable(keystroke.text()));
    std::printf("  interface thread CPU:         %s\n", qPrintable(keystrokeCpu.text()));

    // The C++ rules alone: building every item and filtering them for a query.
    Figures build, filter;
    QList<frame::PaletteItem> items;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer t;
        t.start();
        // Built from the stores and the same document list given directly, not read back from the
        // index; twenty runs, independent of the round count.
        items = frame::buildPaletteItems(stores, docs);
        build.add(t.nsecsElapsed() / 1e6);
        t.restart();
        const auto kept = frame::filterPaletteItems(items, QStringLiteral("lau"), std::nullopt);
        filter.add(t.nsecsElapsed() / 1e6);
    }
    std::printf("building %lld items:            %s\n", qlonglong(items.size()), qPrintable(build.text()));
    std::printf("filtering them for \"lau\":       %s\n", qPrintable(filter.text()));
    std::printf("keystroke to index match set:   %s\n", qPrintable(matchSet.text()));
    std::printf("load average at end: %s\n", qPrintable(loadAverage()));
    return 0;
}
