// UI-thread time of TaskStore::updateTask in a large store: completing a task that releases 10
// waiting subtasks (half for people, half for ready agent tasks) and finishes its run, among
// 20,000 tasks in 2,000 runs. Only the call itself is timed; the index and file writes it
// starts run on their own threads and are awaited outside the timing, as are the resets.
//
// Run it with a temporary home so that preferences and the vault are its own:
//   tools/with-temp-home.sh build/bench/stores/bench_stores

#include "host/Preferences.h"
#include "host/SqlService.h"
#include "model/records/Clock.h"
#include "model/stores/Stores.h"
#include "vault/VaultSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace tw;
using namespace tw::stores;

namespace {

constexpr int kRuns = 2000;
constexpr int kTasks = 20000;
constexpr int kDependants = 10;

model::Task makeTask(const QString &id, const QString &runId, int order, model::TaskStatus status)
{
    model::Task t;
    t.id = id;
    t.workflowRunId = runId;
    t.title = QStringLiteral("Task %1").arg(id);
    t.status = status;
    t.order = order;
    t.createdAt = t.updatedAt = QStringLiteral("2025-01-01T00:00:00.000Z");
    return t;
}

// The target run "run-0": a top-level task "target" in progress and 10 subtasks waiting for
// it; every other run holds ten ordinary tasks.
void fill(Stores &stores)
{
    model::Workspace ws;
    ws.id = QStringLiteral("ws-1");
    ws.name = QStringLiteral("Bench");
    stores.workspaces().setWorkspaces({ ws });
    model::Project p;
    p.id = QStringLiteral("proj-1");
    p.workspaceId = ws.id;
    p.name = QStringLiteral("Load");
    stores.projects().setProjects({ p });

    model::CatalogAgent writer;
    writer.id = QStringLiteral("agt-1");
    writer.slug = QStringLiteral("writer");
    model::Skill skill;
    skill.id = QStringLiteral("draft");
    skill.inputSchema
        = { { QStringLiteral("topic"), QStringLiteral("Topic"), true, QStringLiteral("text"), {} } };
    writer.skills = { skill };
    stores.agents().setPublicAgents({ writer });

    QList<model::FlowRun> runs;
    for (int r = 0; r < kRuns; ++r) {
        model::FlowRun run;
        run.id = QStringLiteral("run-%1").arg(r);
        run.projectId = p.id;
        run.templateId = QStringLiteral("tmpl-1");
        run.name = QStringLiteral("Run %1").arg(r);
        runs.append(run);
    }
    stores.runs().setRuns(runs);

    QList<model::Task> tasks;
    tasks.reserve(kTasks);
    tasks.append(
        makeTask(QStringLiteral("target"), QStringLiteral("run-0"), 0, model::TaskStatus::InProgress));
    for (int i = 0; i < kDependants; ++i) {
        model::Task t = makeTask(
            QStringLiteral("dep-%1").arg(i), QStringLiteral("run-0"), i, model::TaskStatus::Backlog);
        t.parentTaskId = QStringLiteral("target");
        t.dependsOn = { QStringLiteral("target") };
        if (i % 2) {
            t.assigneeType = model::AssigneeKind::Agent;
            t.assigneeId = QStringLiteral("writer");
            t.skillId = QStringLiteral("draft");
            t.inputs = model::InputValues { { QStringLiteral("topic"), QStringLiteral("Q3") } };
        } else {
            t.assigneeType = model::AssigneeKind::Human;
            t.assigneeId = QStringLiteral("user-1");
        }
        tasks.append(t);
    }
    for (int i = tasks.size(); i < kTasks; ++i) {
        const int run = 1 + (i % (kRuns - 1));
        tasks.append(makeTask(QStringLiteral("task-%1").arg(i), QStringLiteral("run-%1").arg(run), i / kRuns,
            model::TaskStatus::Pending));
    }
    stores.tasks().setTasks(tasks);
}

// Puts the target run back as it was before the timed update.
void reset(Stores &stores)
{
    TaskChanges back;
    back.status = model::TaskStatus::InProgress;
    stores.tasks().patchFromDisk(QStringLiteral("target"), back);
    back.status = model::TaskStatus::Backlog;
    for (int i = 0; i < kDependants; ++i)
        stores.tasks().patchFromDisk(QStringLiteral("dep-%1").arg(i), back);
    RunChanges active;
    active.status = model::FlowRunStatus::Active;
    stores.runs().patchFromDisk(QStringLiteral("run-0"), active);
}

void completeTarget(benchmark::State &state, bool writeThrough)
{
    const QString vault = QDir::homePath() + QStringLiteral("/Documents/bench-vault");
    QDir().mkpath(vault + QStringLiteral("/keelhouse"));
    host::Preferences prefs;
    prefs.setValue(QStringLiteral("vault_path"), writeThrough ? vault : QString());
    host::SqlService sql;
    vault::VaultSession session(sql);
    if (writeThrough) {
        auto opened = session.openIndex(vault);
        while (!opened.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    model::Clock clock;
    Stores stores(prefs, clock, session);
    fill(stores);
    TaskChanges complete;
    complete.status = model::TaskStatus::Completed;

    for (auto _ : state) {
        state.PauseTiming();
        reset(stores);
        stores.pendingWrites().waitForIdle();
        state.ResumeTiming();
        stores.tasks().updateTask(QStringLiteral("target"), complete);
        state.PauseTiming();
        if (stores.runs().findById(QStringLiteral("run-0"))->status != model::FlowRunStatus::Completed)
            state.SkipWithError("the run did not finish");
        stores.pendingWrites().waitForIdle();
        state.ResumeTiming();
    }
}

void BM_UpdateTask_MemoryOnly(benchmark::State &state)
{
    completeTarget(state, false);
}
void BM_UpdateTask_WithWriteThrough(benchmark::State &state)
{
    completeTarget(state, true);
}

BENCHMARK(BM_UpdateTask_MemoryOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateTask_WithWriteThrough)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
