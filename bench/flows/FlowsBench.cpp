// Flow runs at scale, medians of 7 with wall and process CPU time:
// - starting a run from a 200-step template: the interface thread's share (records made, tasks
//   added, writes started) and the time until every index row and file is written;
// - completing the task that wakes 50 paused runs (each releasing its first task);
// - the run page's board with 1,000 tasks of the run, from making the window to its first frame.
// It needs a GUI application for the frame; run by hand with its own home:
//   QT_QPA_PLATFORM=offscreen tools/with-temp-home.sh build/bench/flows/bench_flows

#include "host/Preferences.h"
#include "host/SqlService.h"
#include "host/SystemAppearance.h"
#include "model/records/Clock.h"
#include "model/stores/PendingWrites.h"
#include "model/stores/Stores.h"
#include "ui/Theme.h"
#include "ui/UiSetup.h"
#include "vault/VaultSession.h"
#include "work/flows/RunStarter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickWindow>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

// Links each statically built QML plugin into the binary and registers it, so that the engine in
// main can resolve the Tarnwick modules that windowQml imports.
Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_StoresPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Work_TasksPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Work_FlowsPlugin)

using namespace tw;

namespace {

// An odd count gives median a real middle sample: with seven sorted values, values.size() / 2 is
// 3, the fourth.
constexpr int kRepeats = 7;

// Counts CPU used by every thread of the process, so writes done on worker threads show up here
// even when the calling thread is idle. For example, 2 s plus 500,000,000 ns gives 2000 + 500 =
// 2500 ms.
double processCpuMs()
{
    timespec at {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &at);
    return at.tv_sec * 1e3 + at.tv_nsec / 1e6;
}

// Both clocks start at construction. Reading them never stops them, so startLargeRun can read one
// Timing twice: once when startRun returns and again after the writes drain.
struct Timing {
    QElapsedTimer wall;
    // The CPU start is taken while the member is initialised, just before the constructor body
    // starts the wall timer.
    double cpuStart = processCpuMs();
    Timing() { wall.start(); }
    double wallMs() const { return wall.nsecsElapsed() / 1e6; }
    double cpuMs() const { return processCpuMs() - cpuStart; }
};

// Takes the list by value so that sorting does not reorder the caller's samples. With an even
// count it returns the upper middle value, and with an empty list it returns 0.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

// Also prints the slowest wall sample, which shows a single slow repeat that the median hides.
void report(const char *what, const QList<double> &wall, const QList<double> &cpu)
{
    std::printf("%-58s wall %8.2f ms   cpu %8.2f ms   (wall max %.2f ms)\n", what, median(wall), median(cpu),
        *std::max_element(wall.begin(), wall.end()));
}

// A vault with an open index, a workspace and a project, as the application has them.
struct Vault {
    host::Preferences prefs;
    host::SqlService sql;
    // session is built from sql, so sql must stay declared above it: members are constructed in
    // declaration order.
    vault::VaultSession session { sql };
    model::Clock clock;
    // Held by pointer because the stores can only be made once the index has finished opening, in
    // the constructor body.
    std::unique_ptr<stores::Stores> stores;

    explicit Vault(int n)
    {
        // The number n gives each Vault its own folder under the home folder, so setups do not
        // share an index.
        const QString path = QDir::homePath() + QStringLiteral("/Documents/bench-flows-%1").arg(n);
        QDir().mkpath(path + QStringLiteral("/keelhouse"));
        prefs.setValue(QStringLiteral("vault_path"), path);
        auto opened = session.openIndex(path);
        // Spins the event loop in 10 ms slices rather than blocking, so work queued for this
        // thread keeps running until the open finishes.
        while (!opened.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        stores = std::make_unique<stores::Stores>(prefs, clock, session);
        model::Workspace ws;
        ws.id = QStringLiteral("ws-1");
        ws.name = QStringLiteral("Bench");
        // The ids ws-1 and proj-1 are the ones that templateOf and every startRun call below refer
        // to.
        stores->workspaces().setWorkspaces({ ws });
        model::Project p;
        p.id = QStringLiteral("proj-1");
        p.workspaceId = ws.id;
        p.name = QStringLiteral("Load");
        stores->projects().setProjects({ p });
    }
    // Called between steps so that writes started by setup or by an earlier repeat are not counted
    // in the next measurement.
    void idle() { stores->pendingWrites().waitForIdle(); }
};

// The steps have no dependsOn between them. upstream fills flowDependsOnTemplateIds, which
// wakeFifty uses to make tmpl-down depend on tmpl-up.
model::FlowTemplate templateOf(const QString &id, int steps, const QStringList &upstream = {})
{
    model::FlowTemplate t;
    t.id = id;
    t.workspaceId = QStringLiteral("ws-1");
    t.name = id;
    t.flowDependsOnTemplateIds = upstream;
    for (int i = 0; i < steps; ++i) {
        model::TemplateTask s;
        s.id = QStringLiteral("ttask-%1").arg(i);
        s.title = QStringLiteral("Step %1 of the flow").arg(i);
        s.description = QStringLiteral("What this step does, in a sentence.");
        s.order = i;
        s.assigneeType = model::AssigneeKind::Human;
        s.humanId = QStringLiteral("u-me");
        t.tasks << s;
    }
    return t;
}

void startLargeRun()
{
    Vault v(1);
    v.stores->templates().addTemplate(templateOf(QStringLiteral("tmpl-big"), 200));
    // Drains the template's own write so it is not part of the first repeat.
    v.idle();
    QList<double> uiWall, uiCpu, allWall;
    for (int r = 0; r < kRepeats; ++r) {
        // Each repeat pins a different fixed time, one second apart: repeat 2 sees
        // 1,800,000,002,000.
        v.clock.pin(1'800'000'000'000 + r * 1000);
        const Timing t;
        const auto runId = flows::startRun(*v.stores,
            { QStringLiteral("tmpl-big"), QStringLiteral("proj-1"), QStringLiteral("Big run %1").arg(r),
                {} });
        // This first reading stops as soon as startRun returns, so it holds only the calling
        // thread's share; the writes it started are still pending.
        uiWall << t.wallMs();
        uiCpu << t.cpuMs();
        v.idle();
        allWall << t.wallMs();
        // A failed start is printed but its timing is still recorded.
        if (!runId || v.stores->tasks().getTasksForRun(*runId).size() != 200)
            std::printf("run not started\n");
    }
    report("start a run of 200 steps: interface thread", uiWall, uiCpu);
    // Only wall time means anything for completion, so the wall list is passed in the cpu column
    // too.
    report("start a run of 200 steps: until every write is done", allWall, allWall);
}

void wakeFifty()
{
    QList<double> wall, cpu;
    for (int r = 0; r < kRepeats; ++r) {
        // A fresh vault per repeat (folders 100 to 106), because completing the upstream task
        // changes the runs and the next repeat needs 50 waiting runs again.
        Vault v(100 + r);
        v.stores->templates().setTemplates({ templateOf(QStringLiteral("tmpl-up"), 1),
            templateOf(QStringLiteral("tmpl-down"), 3, { QStringLiteral("tmpl-up") }) });
        v.clock.pin(1'800'000'000'000);
        const auto up = flows::startRun(
            *v.stores, { QStringLiteral("tmpl-up"), QStringLiteral("proj-1"), QStringLiteral("Up"), {} });
        for (int i = 0; i < 50; ++i) {
            v.clock.pin(1'800'000'001'000 + i * 1000);
            flows::startRun(*v.stores,
                { QStringLiteral("tmpl-down"), QStringLiteral("proj-1"), QStringLiteral("Down %1").arg(i),
                    {} });
        }
        v.idle();
        stores::TaskChanges done;
        done.status = model::TaskStatus::Completed;
        // The upstream template has a single step, so the run's first task id is its only task.
        const QString task = v.stores->runs().findById(*up)->taskIds.first();
        // The timing covers only updateTask. The check below reads the run statuses without
        // waiting, so it sees what updateTask did before returning.
        const Timing t;
        v.stores->tasks().updateTask(task, done);
        wall << t.wallMs();
        cpu << t.cpuMs();
        int active = 0;
        // The loop counts all 51 runs, so the check passes only when the 50 downstream runs are
        // Active and the upstream run is not.
        for (const auto &run : v.stores->runs().runs())
            active += run.status == model::FlowRunStatus::Active ? 1 : 0;
        if (active != 50)
            std::printf("woke %d runs, not 50\n", active);
        // Lets the writes finish before the vault is destroyed at the end of the iteration.
        v.idle();
    }
    report("complete the task that wakes 50 paused runs", wall, cpu);
}

// Both required properties are supplied by createWithInitialProperties. visible: true makes the
// window render, so it emits frameSwapped even on the offscreen platform.
const char *windowQml = R"(
import QtQuick
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Work.Flows
Window {
    id: window
    required property Stores stores
    required property var params
    width: 1400; height: 900
    color: Theme.background
    visible: true
    FlowRunPage { width: parent.width; stores: window.stores; params: window.params }
}
)";

void boardOfThousand(QQmlEngine &engine)
{
    Vault v(200);
    // Building the 1,000-task run and setting its statuses happen once, outside the timed repeats.
    v.stores->templates().setTemplates({ templateOf(QStringLiteral("tmpl-big"), 1000) });
    const auto runId = flows::startRun(
        *v.stores, { QStringLiteral("tmpl-big"), QStringLiteral("proj-1"), QStringLiteral("Board"), {} });
    v.idle();
    // Spread the tasks over the five columns.
    QList<model::Task> tasks = v.stores->tasks().tasks();
    static const model::TaskStatus statuses[] = { model::TaskStatus::Backlog, model::TaskStatus::Pending,
        model::TaskStatus::InProgress, model::TaskStatus::Review, model::TaskStatus::Completed };
    // Statuses cycle by index: task 7 gets statuses[2], InProgress. This puts 200 of the 1,000
    // tasks in each column.
    for (qsizetype i = 0; i < tasks.size(); ++i)
        tasks[i].status = statuses[i % 5];
    v.stores->tasks().setTasks(tasks);

    QList<double> wall, cpu;
    for (int r = 0; r < kRepeats; ++r) {
        const Timing t;
        QQmlComponent component(&engine);
        // The URL only names the inline source; setData reads no file from it.
        component.setData(windowQml, QUrl(QStringLiteral("qrc:/bench/RunWindow.qml")));
        // The window is owned here and destroyed at the end of each repeat, so every repeat builds
        // the page from scratch.
        std::unique_ptr<QObject> window(
            component.createWithInitialProperties({ { "stores", QVariant::fromValue(v.stores.get()) },
                { "params", QVariantMap { { "runId", *runId } } } }));
        auto *quick = qobject_cast<QQuickWindow *>(window.get());
        // A failed creation prints the QML errors and ends this benchmark without a report.
        if (!quick) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return;
        }
        bool swapped = false;
        // The connection uses the window as its context, so it goes away with the window and never
        // touches swapped after the repeat ends.
        QObject::connect(quick, &QQuickWindow::frameSwapped, quick, [&] { swapped = true; });
        while (!swapped)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        wall << t.wallMs();
        cpu << t.cpuMs();
    }
    report("run board with 1,000 tasks: window to first frame", wall, cpu);
}

} // namespace

int main(int argc, char **argv)
{
    // The application object has to exist before the engine, theme and windows are made. The
    // engine and theme are shared by the board benchmark and live until main returns.
    QGuiApplication app(argc, argv);
    host::Preferences preferences;
    host::SystemAppearance appearance;
    ui::Theme theme(&preferences, &appearance);
    QQmlEngine engine;
    ui::installUi(engine, &theme);
    startLargeRun();
    wakeFifty();
    boardOfThousand(engine);
    return 0;
}
