// 200 agent tasks in flight against the real server on loopback (a stand-in provider that never
// answers within the run, so the remote tasks stay queued or running): what each 2,000 ms poll
// tick costs the interface thread — the tick itself and handling its 200 answers — and how many
// requests each tick sends. The bench drives the ticks (the dispatcher's own timer is set out of
// the way) and takes the interface thread's CPU time from one tick to the next. The requests go out
// and are read on the dispatcher's worker thread; its count of requests per tick is printed.
// Run by hand: `build/bench/agents/bench_agents_poll` (it starts its own server).
#include "BenchVault.h"

#include "FakeProvider.h"
#include "ServerProcess.h"
#include "agents/dispatch/AgentDispatcher.h"
#include "model/records/Workspace.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>

using namespace tw;

namespace {
constexpr int kTasks = 200;
constexpr int kTicks = 10;
constexpr int kTickMs = 2000;
const QByteArray kKey = "sk-ant-api03-FAKEanthropic0123456789abcdEFGH";
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    FakeProvider provider;
    provider.listen();
    provider.acceptKeys({ kKey });
    provider.setDefaultDelay(10 * 60 * 1000);
    ServerProcess server({ "--anthropic-base-url", provider.baseUrl() });
    QString error;
    if (!server.start(&error))
        qFatal("server: %s", qPrintable(error));
    cloud::BackendClient backend(server.baseUrl());
    bench::signUp(backend, QStringLiteral("poll@bench.test"), kKey);
    const auto catalog = bench::wait(backend.agents().list());

    bench::Vault vault;
    stores::Stores &stores = *vault.stores;
    model::Workspace ws;
    ws.id = QStringLiteral("ws-1");
    ws.name = QStringLiteral("Bench");
    stores.workspaces().setWorkspaces({ ws });
    model::Project project;
    project.id = QStringLiteral("proj-1");
    project.workspaceId = ws.id;
    project.name = QStringLiteral("Bench");
    stores.projects().setProjects({ project });
    model::FlowRun run;
    run.id = QStringLiteral("run-1");
    run.projectId = project.id;
    run.name = QStringLiteral("Run");
    stores.runs().setRuns({ run });
    stores.agents().setPublicAgents(catalog.value());

    agents::AgentDispatcher dispatcher(stores, backend, nullptr, nullptr, 24 * 3600 * 1000);
    stores.tasks().setAgentHooks(&dispatcher);
    QList<model::Task> tasks;
    for (int i = 0; i < kTasks; ++i) {
        model::Task t;
        t.id = QStringLiteral("task-%1").arg(i);
        t.workflowRunId = run.id;
        t.title = QStringLiteral("Bench plan %1").arg(i);
        t.status = model::TaskStatus::Pending;
        t.assigneeType = model::AssigneeKind::Agent;
        t.assigneeId = QStringLiteral("marketing-director");
        t.skillId = QStringLiteral("marketing-plan");
        t.inputs = model::InputValues { { QStringLiteral("quarter"), QStringLiteral("Q1") },
            { QStringLiteral("goals"), QStringLiteral("Grow") } };
        tasks << t;
    }
    stores.tasks().setTasks(tasks);
    QElapsedTimer dispatchTime;
    dispatchTime.start();
    for (const auto &t : tasks) {
        stores::TaskChanges start;
        start.status = model::TaskStatus::InProgress;
        stores.tasks().updateTask(t.id, start);
    }
    while (dispatcher.pollerCount() < kTasks) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
        if (dispatchTime.elapsed() > 120000)
            qFatal("only %d of %d tasks were dispatched", dispatcher.pollerCount(), kTasks);
    }
    std::printf("200 remote tasks created in %lld ms; load average %.2f\n", dispatchTime.elapsed(),
        bench::loadAverage());

    QList<double> tickCpu, wholeCpu, tickWall;
    QList<int> sent; // requests the worker sent, per tick
    QObject::connect(&dispatcher, &agents::AgentDispatcher::ticked, [&](int requests) { sent << requests; });
    for (int tick = 0; tick < kTicks; ++tick) {
        const double cpuBefore = bench::threadCpuMs();
        QElapsedTimer wall;
        wall.start();
        dispatcher.pollOnce();
        tickWall << double(wall.nsecsElapsed()) / 1e6;
        tickCpu << bench::threadCpuMs() - cpuBefore;
        // Until the next tick: the answers arrive and are handled on this thread.
        QEventLoop loop;
        QTimer::singleShot(kTickMs - int(wall.elapsed()), &loop, &QEventLoop::quit);
        loop.exec();
        wholeCpu << bench::threadCpuMs() - cpuBefore;
    }
    const auto median = [](QList<double> v) {
        std::sort(v.begin(), v.end());
        return v.at(v.size() / 2);
    };
    std::printf("ticks: %d, requests per tick:", kTicks);
    for (int n : sent)
        std::printf(" %d", n);
    std::printf("\ntick itself (interface thread): CPU median %.2f ms (max %.2f), wall median %.2f ms\n",
        median(tickCpu), *std::max_element(tickCpu.begin(), tickCpu.end()), median(tickWall));
    std::printf(
        "tick and its 200 answers (interface thread CPU over the 2,000 ms): median %.2f ms, max %.2f ms\n",
        median(wholeCpu), *std::max_element(wholeCpu.begin(), wholeCpu.end()));
    std::printf("load average %.2f\n", bench::loadAverage());
    stores.tasks().setAgentHooks(nullptr);
    return 0;
}
