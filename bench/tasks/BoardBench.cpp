// "My tasks" with 20,000 tasks in the store: how long the board's five column models take to
// build, how long the page takes from loading to its first frame offscreen, and the same for the
// task page of one task among them. Plain timing
// (median of runs) because the frame needs a GUI application; run by hand:
// `QT_QPA_PLATFORM=offscreen build/bench/tasks/bench_tasks_board`.
#include "host/Preferences.h"
#include "host/SqlService.h"
#include "host/SystemAppearance.h"
#include "model/records/Clock.h"
#include "model/stores/Stores.h"
#include "model/stores/TaskListModel.h"
#include "ui/Theme.h"
#include "ui/UiSetup.h"
#include "vault/VaultSession.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>

Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_StoresPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Work_TasksPlugin)

using namespace tw;

namespace {

constexpr int kTasks = 20000;
constexpr int kRuns = 7;

// 20,000 tasks: `personal` of them the user's personal tasks spread over the five columns, the
// rest tasks of flow runs.
QList<model::Task> makeTasks(int personal)
{
    static const char *statuses[] = { "backlog", "pending", "in_progress", "review", "completed" };
    QList<model::Task> tasks;
    tasks.reserve(kTasks);
    for (int i = 0; i < kTasks; ++i) {
        model::Task t;
        t.id = QStringLiteral("task-%1").arg(i);
        t.title = QStringLiteral("Task number %1 with a title of a usual length").arg(i);
        t.description = QStringLiteral("What needs doing, in a sentence or two.");
        t.status = model::TaskStatus::fromText(QString::fromLatin1(statuses[i % 5]));
        t.priority = model::TaskPriority(model::TaskPriority::Value(i % 4));
        t.isPersonal = i < personal;
        t.workflowRunId = t.isPersonal ? QString() : QStringLiteral("run-%1").arg(i % kRuns);
        t.assigneeType = model::AssigneeKind::Human;
        t.assigneeId = QStringLiteral("u-me");
        t.dueDate = QStringLiteral("2027-01-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        t.createdAt = t.updatedAt = model::Clock::isoFromMs(1'760'000'000'000 + qint64(i) * 1000);
        tasks.append(t);
    }
    return tasks;
}

// CPU time of the whole process (every thread, the render thread too), in milliseconds: at a
// high load average the wall time is mostly waiting for a core.
double processCpuMs()
{
    timespec at {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &at);
    return at.tv_sec * 1e3 + at.tv_nsec / 1e6;
}

// Wall and CPU time of one run.
struct Timing {
    QElapsedTimer wall;
    double cpuStart = processCpuMs();
    Timing() { wall.start(); }
    double wallMs() const { return wall.nsecsElapsed() / 1e6; }
    double cpuMs() const { return processCpuMs() - cpuStart; }
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// A window showing one page of the tasks module, loaded as the layout loads pages.
const char *windowQml = R"(
import QtQuick
import Tarnwick.Stores
import Tarnwick.Work.Tasks
Window {
    id: window
    required property Stores stores
    required property string page
    required property var params
    width: 1400; height: 900
    visible: true
    Loader {
        anchors.fill: parent
        Component.onCompleted: setSource("qrc:/Tarnwick/Work/Tasks/" + window.page + ".qml",
                                         { "stores": window.stores, "params": window.params })
    }
}
)";

// Median wall and CPU milliseconds from making the window with `page` to its first frame;
// negative when the window cannot be made.
std::pair<double, double> firstFrame(
    QQmlEngine &engine, stores::Stores &stores, const QString &page, const QVariantMap &params, int runs)
{
    QList<double> wall, cpu;
    for (int r = 0; r < runs; ++r) {
        const Timing timer;
        QQmlComponent component(&engine);
        component.setData(windowQml, QUrl(QStringLiteral("qrc:/bench/PageWindow.qml")));
        std::unique_ptr<QObject> window(component.createWithInitialProperties(
            { { "stores", QVariant::fromValue(&stores) }, { "page", page }, { "params", params } }));
        auto *quick = qobject_cast<QQuickWindow *>(window.get());
        if (!quick) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return { -1, -1 };
        }
        bool swapped = false;
        QObject::connect(quick, &QQuickWindow::frameSwapped, quick, [&] { swapped = true; });
        while (!swapped)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        wall.append(timer.wallMs());
        cpu.append(timer.cpuMs());
    }
    return { median(wall), median(cpu) };
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTemporaryDir home;
    host::Preferences preferences;
    host::SystemAppearance appearance;
    ui::Theme theme(&preferences, &appearance);
    QQmlEngine engine;
    ui::installUi(engine, &theme);
    model::Clock clock;
    host::SqlService sql;
    vault::VaultSession session(sql); // no index: the board reads memory only
    stores::Stores stores(preferences, clock, session);
    stores.workspaces().setMembers({}, { { "u-me", "Robin Vale", "robin@acme.test", {} } });
    stores.workspaces().setSignedInUserId("u-me");

    constexpr int runs = 7;
    // An empty store first: what loading the page and drawing its first frame costs by itself.
    for (const int personal : { -1, 5000, kTasks }) {
        stores.tasks().setTasks(personal < 0 ? QList<model::Task>() : makeTasks(personal));

        // The five column models alone.
        QList<double> build, buildCpu;
        for (int r = 0; r < runs; ++r) {
            const Timing timer;
            for (const char *status : { "backlog", "pending", "in_progress", "review", "completed" }) {
                stores::TaskListModel column;
                column.classBegin(); // as QML makes it: the inputs first, then the rows once
                column.setStore(&stores.tasks());
                column.setPersonalOnly(true);
                column.setAssigneeId(QStringLiteral("u-me"));
                column.setStatus(QString::fromLatin1(status));
                column.setNewestFirst(true);
                column.componentComplete();
            }
            build.append(timer.wallMs());
            buildCpu.append(timer.cpuMs());
        }

        // The page from loading to its first frame.
        const auto [frame, frameCpu]
            = firstFrame(engine, stores, QStringLiteral("PersonalTasksPage"), {}, runs);
        if (frame < 0)
            return 1;
        std::printf("%d tasks, %d personal: column models %.1f ms (CPU %.1f), page to first frame %.1f ms "
                    "(CPU %.1f); medians of %d\n",
            personal < 0 ? 0 : kTasks, std::max(personal, 0), median(build), median(buildCpu), frame,
            frameCpu, runs);
    }

    // The task page of a task with five subtasks, three comments and an output, among 20,000.
    QList<model::Task> tasks = makeTasks(5000);
    for (int i = 0; i < 5; ++i)
        tasks[100 + i].parentTaskId = tasks[7].id;
    tasks[7].output = QStringLiteral("## Result\n\nA paragraph of the agent's answer.\n\n- one\n- two\n");
    stores.tasks().setTasks(tasks);
    for (int i = 0; i < 3; ++i)
        stores.comments().addComment(tasks[7].id, QStringLiteral("u-me"), QStringLiteral("user"),
            QStringLiteral("A comment that mentions @Robin Vale and says a little more."));
    const auto [page, pageCpu] = firstFrame(
        engine, stores, QStringLiteral("TaskPage"), { { QStringLiteral("taskId"), tasks[7].id } }, runs);
    if (page < 0)
        return 1;
    std::printf("task page among %d tasks: to first frame %.1f ms (CPU %.1f); medians of %d\n", kTasks, page,
        pageCpu, runs);
    return 0;
}
