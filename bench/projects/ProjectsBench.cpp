// Projects with 500 projects, 2,000 runs and 20,000 tasks: the list and timeline models, a
// re-sort, the projects page to its first frame (offscreen), and deleting a project with 50 runs
// and 1,000 tasks on the interface thread. Prints the median and range of each over N rounds.
#include "QmlItems.h"
#include "StoreFixture.h"

#include "host/SystemAppearance.h"
#include "ui/Theme.h"
#include "ui/UiSetup.h"
#include "work/projects/ProjectActions.h"
#include "work/projects/ProjectTableModel.h"
#include "work/projects/ProjectTimelineModel.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>

Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_StoresPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Work_ProjectsPlugin)

using namespace tw;

namespace {

// CPU time of the calling thread in milliseconds, so time spent waiting for a core is left out.
double cpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Sample {
    double wall;
    double cpu;
};

// The caller must pass at least one sample. Samples are sorted by wall time; the median is the
// element at size/2 (the fifth of nine), and the CPU printed beside it is that same sample's, not
// a separate median of CPU.
void report(const char *what, QList<Sample> samples)
{
    std::sort(samples.begin(), samples.end(), [](auto a, auto b) { return a.wall < b.wall; });
    const Sample median = samples.at(samples.size() / 2);
    std::printf("%-52s median %8.2f ms wall (%8.2f CPU)  min %8.2f  max %8.2f  n=%lld\n", what, median.wall,
        median.cpu, samples.first().wall, samples.last().wall, static_cast<long long>(samples.size()));
}

// The CPU reading is taken before the timer starts and again after it stops, so both figures cover
// exactly the call to `f`.
template <typename F> Sample measure(F &&f)
{
    QElapsedTimer timer;
    const double cpu = cpuMs();
    timer.start();
    f();
    return { timer.nsecsElapsed() / 1e6, cpuMs() - cpu };
}

// 500 projects (the first with 50 runs and 1,000 tasks, the rest 1,950 runs and 19,000 tasks).
void fill(stores::Stores &stores)
{
    model::Workspace ws;
    ws.id = "ws-1";
    ws.name = "Acme";
    stores.workspaces().setWorkspaces({ ws });
    QList<model::Area> areas;
    // One colour key for each of the eight areas.
    const QStringList keys { "rose", "amber", "blue", "sky", "violet", "teal", "emerald", "slate" };
    for (int i = 0; i < 8; ++i) {
        model::Area area;
        area.id = QStringLiteral("area-%1").arg(i);
        area.workspaceId = "ws-1";
        area.name = QStringLiteral("Area %1").arg(i);
        area.color = keys.at(i);
        areas << area;
    }
    stores.projects().setAreas(areas);
    QList<model::Project> projects;
    const QDate base(2026, 9, 1);
    for (int i = 0; i < 500; ++i) {
        model::Project p;
        p.id = QStringLiteral("proj-%1").arg(i);
        p.workspaceId = "ws-1";
        // The letter is (i * 7) % 26 from 'A', which reaches all 26 letters: i = 1 gives "Project
        // H 1".
        p.name = QStringLiteral("Project %1 %2").arg(QChar('A' + (i * 7) % 26)).arg(i);
        p.description = QStringLiteral("What project %1 is for").arg(i);
        p.status = model::ProjectStatus(model::ProjectStatus::Value(i % 4));
        // Every fifth project has no start and every seventh no due date. The due date always
        // falls 20 to 79 days after the start offset: i = 1 starts on 2026-09-14 (13 days after
        // base) and is due on 2026-10-05 (13 + 20 + 1 days).
        if (i % 5 != 0)
            p.startDate = base.addDays((i * 13) % 200).toString(Qt::ISODate);
        if (i % 7 != 0)
            p.dueDate = base.addDays((i * 13) % 200 + 20 + i % 60).toString(Qt::ISODate);
        p.areaIds = { areas.at(i % 8).id, areas.at((i + 3) % 8).id, areas.at((i + 5) % 8).id };
        projects << p;
    }
    stores.projects().setProjects(projects);
    QList<model::FlowRun> runs;
    QList<model::Task> tasks;
    // Run and task ids come from the list sizes, so they stay unique and sequential across every
    // call; every third task of a run is Completed.
    const auto addRun = [&](int project, int taskCount) {
        model::FlowRun run;
        run.id = QStringLiteral("run-%1").arg(runs.size());
        run.projectId = QStringLiteral("proj-%1").arg(project);
        runs << run;
        for (int t = 0; t < taskCount; ++t) {
            model::Task task;
            task.id = QStringLiteral("task-%1").arg(tasks.size());
            task.workflowRunId = run.id;
            task.title = task.id;
            task.status = t % 3 == 0 ? model::TaskStatus::Completed : model::TaskStatus::Pending;
            tasks << task;
        }
    };
    // Project 0 gets 50 runs of 20 tasks, 1,000 tasks, the project deleted at the end.
    for (int r = 0; r < 50; ++r)
        addRun(0, 20);
    // 1 + r % 499 spreads these runs over projects 1 to 499; the first 1,900 runs have ten tasks
    // each and the last 50 none.
    for (int r = 0; r < 1950; ++r)
        addRun(1 + r % 499, r < 1900 ? 10 : 0); // 19,000 tasks
    stores.runs().setRuns(runs);
    stores.tasks().setTasks(tasks);
    std::printf("fixture: %lld projects, %lld runs, %lld tasks\n", static_cast<long long>(projects.size()),
        static_cast<long long>(stores.runs().runs().size()),
        static_cast<long long>(stores.tasks().tasks().size()));
}

const char *windowQml = R"(
import QtQuick
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Work.Projects
Window {
    id: window
    required property Stores stores
    required property string view
    color: Theme.background
    width: 1200; height: 800
    visible: true
    ProjectsPage { anchors.fill: parent; stores: window.stores; params: ({}); view: window.view }
}
)";

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const int rounds = 9;
    test::StoreFixture f(true, QDateTime(QDate(2026, 12, 16), QTime(10, 0)).toMSecsSinceEpoch());
    fill(*f.stores);

    QList<Sample> gather, resort, timeline;
    for (int i = 0; i < rounds; ++i) {
        // A new model in each round, so setStores does the full gather; the re-sort alternates
        // between "status" (even rounds) and "due" (odd rounds) on the model just gathered.
        projects::ProjectTableModel table;
        gather << measure([&] { table.setStores(f.stores.get()); });
        resort << measure([&] { table.sortBy(i % 2 ? "due" : "status"); });
        projects::ProjectTimelineModel tl;
        timeline << measure([&] { tl.setStores(f.stores.get()); });
    }
    report("list model: gather and sort 500 rows", gather);
    report("list model: re-sort (header click)", resort);
    report("timeline model: gather, order, range", timeline);

    host::Preferences prefs;
    host::SystemAppearance appearance;
    ui::Theme theme(&prefs, &appearance);
    QQmlEngine engine;
    ui::installUi(engine, &theme);
    for (const char *view : { "list", "timeline" }) {
        QList<Sample> frames;
        QList<Sample> scrolls;
        for (int i = 0; i < rounds; ++i) {
            std::unique_ptr<QQuickWindow> window;
            // Covers compiling the component, creating the window, exposing it and its first
            // swapped frame; the spy is connected before the event loop runs again, so it sees
            // that first swap.
            frames << measure([&] {
                QQmlComponent component(&engine);
                component.setData(windowQml, QUrl("qrc:/bench/ProjectsBench.qml"));
                window.reset(qobject_cast<QQuickWindow *>(
                    component.createWithInitialProperties({ { "stores", QVariant::fromValue(f.stores.get()) },
                        { "view", QString::fromLatin1(view) } })));
                QSignalSpy swapped(window.get(), &QQuickWindow::frameSwapped);
                // On a timeout only "no frame" is printed; the sample is still recorded.
                if (!QTest::qWaitForWindowExposed(window.get())
                    || !QTest::qWaitFor([&] { return swapped.count() > 0; }))
                    std::printf("no frame\n");
            });
            if (QByteArray(view) == "timeline") {
                // Horizontal scrolling: one frame after moving the drawing 40 px.
                QQuickItem *drawing = findItem(window->contentItem(), "timelineDrawing");
                // Twenty steps of 40 px, 800 px per round; without the drawing item no scroll is
                // measured and its line is not printed.
                for (int step = 0; drawing && step < 20; ++step) {
                    scrolls << measure([&] {
                        QSignalSpy swapped(window.get(), &QQuickWindow::frameSwapped);
                        drawing->setProperty("contentX", drawing->property("contentX").toReal() + 40);
                        window->update();
                        if (!QTest::qWaitFor([&] { return swapped.count() > 0; }))
                            std::printf("no frame\n");
                    });
                }
            }
        }
        report(QByteArray("projects page to first frame, ").append(view).constData(), frames);
        if (!scrolls.isEmpty())
            report("timeline: frame after a 40 px horizontal scroll", scrolls);
    }

    // Each round deletes the same project from a freshly filled store.
    QList<Sample> deletes;
    projects::ProjectActions actions;
    actions.setStores(f.stores.get());
    projects::ProjectDeletionCounts counts;
    for (int i = 0; i < rounds; ++i) {
        // The previous round deleted proj-0, so every round after the first refills the store
        // before counting and deleting again.
        if (i > 0)
            fill(*f.stores);
        counts = actions.deletionCounts("proj-0");
        deletes << measure([&] { actions.deleteProject("proj-0"); });
        f.settle();
    }
    // The counts from the last round, taken before its deletion; they match fill's 50 runs and
    // 1,000 tasks for proj-0.
    std::printf("deleted proj-0 with %d runs and %d tasks\n", counts.runs, counts.tasks);
    report("delete a project (interface thread)", deletes);
    return 0;
}
