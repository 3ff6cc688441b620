// Agent tasks handed to the real tarnwick-server (with a stand-in AI provider on loopback) and
// their results brought back into a real vault: one remote task however often a task is put in
// progress, waiting for a required input, delivery with and without a result, review, failure,
// a restart in the middle, and a result that could not be saved.
#include "FakeProvider.h"
#include "ServerProcess.h"
#include "StoreFixture.h"

#include "agents/dispatch/AgentDispatcher.h"
#include "agents/dispatch/DispatchRequest.h"
#include "agents/simulation/SimulationEngine.h"
#include "cloud/BackendClient.h"
#include "model/records/Workspace.h"

#include <QDirIterator>
#include <QSignalSpy>
#include <QtTest>

using namespace tw;
using namespace tw::agents;
using test::await;

namespace {

const QByteArray providerKey = "sk-ant-api03-FAKEanthropic0123456789abcdEFGH";
const QString agentSlug = QStringLiteral("marketing-director");
const QString skillId = QStringLiteral("marketing-plan"); // requires "quarter" and "goals"
// Shorter than the application's 2,000 ms so the cases run quickly; the rules do not depend on it.
constexpr int testPollMs = 200;

model::InputValues fullInputs()
{
    return { { QStringLiteral("quarter"), QStringLiteral("Q3 2026") },
        { QStringLiteral("goals"), QStringLiteral("Grow") } };
}

} // namespace

class tst_Dispatch : public QObject {
    Q_OBJECT

    FakeProvider m_provider;
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<cloud::BackendClient> m_backend;
    QString m_keyId;
    QList<model::CatalogAgent> m_catalog;
    std::unique_ptr<test::StoreFixture> m_fixture;
    TimerScheduler m_scheduler;
    std::unique_ptr<SimulationEngine> m_simulation;
    std::unique_ptr<AgentDispatcher> m_dispatcher;

    stores::Stores &stores() { return *m_fixture->stores; }
    model::Task task(const QString &id) { return *stores().tasks().findById(id); }

    // A fresh dispatcher over the same stores and vault, as after the application restarted.
    void makeDispatcher()
    {
        m_dispatcher = std::make_unique<AgentDispatcher>(
            stores(), *m_backend, m_simulation.get(), nullptr, testPollMs);
        stores().tasks().setAgentHooks(m_dispatcher.get());
    }

    model::Task agentTask(const QString &id, const QString &title, const model::InputValues &inputs)
    {
        model::Task t;
        t.id = id;
        t.workflowRunId = QStringLiteral("run-1");
        t.title = title;
        t.status = model::TaskStatus::Pending;
        t.assigneeType = model::AssigneeKind::Agent;
        t.assigneeId = agentSlug;
        t.skillId = skillId;
        t.inputs = inputs;
        t.createdAt = t.updatedAt = stores().clock().nowIso();
        return t;
    }

    void setInProgress(const QString &id)
    {
        stores::TaskChanges c;
        c.status = model::TaskStatus::InProgress;
        stores().tasks().updateTask(id, c);
    }

    int remoteCount(bool undeliveredOnly = false)
    {
        const auto listed = await(m_backend->tasks().list(undeliveredOnly));
        return listed.ok() ? int(listed.value().size()) : -1;
    }

    bool waitDelivered(QSignalSpy &spy, const QString &taskId, bool acknowledged = true)
    {
        return QTest::qWaitFor(
            [&] {
                for (const auto &args : spy)
                    if (args.at(0).toString() == taskId && args.at(1).toBool() == acknowledged)
                        return true;
                return false;
            },
            20000);
    }

    QString runSummaryText()
    {
        QDirIterator it(m_fixture->vaultPath + "/acme/Docs", { "*.md" }, QDir::Files);
        return it.hasNext() ? test::readFile(it.next()) : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_provider.listen());
        m_provider.acceptKeys({ providerKey });
        m_server = std::make_unique<ServerProcess>(QStringList { "--anthropic-base-url", m_provider.baseUrl(),
            "--provider-attempts", "1", "--agent-workers", "4" });
        QString error;
        QVERIFY2(m_server->start(&error), qPrintable(error));
        m_backend = std::make_unique<cloud::BackendClient>(m_server->baseUrl());
    }

    // Every case is a new account (its own remote tasks) and a new vault.
    void init()
    {
        static int account = 0;
        const cloud::Json body
            = { { "email", QStringLiteral("agents%1@example.test").arg(++account).toStdString() },
                  { "password", "correct horse battery" }, { "firstName", "Ada" } };
        m_backend->setTokenProvider({});
        const auto session = await(m_backend->requestJson("POST", "/auth/sign-up", body));
        QVERIFY2(session.ok(), qPrintable(session.error().message()));
        const QString token = QString::fromStdString(session.value()->at("accessToken").get<std::string>());
        m_backend->setTokenProvider(
            [token] { return QtFuture::makeReadyFuture(std::optional<QString>(token)); });
        QVERIFY(await(m_backend->keys().create("anthropic", providerKey)).ok());
        const auto keys = await(m_backend->keys().list());
        QVERIFY(keys.ok() && keys.value().size() == 1);
        m_keyId = keys.value().first().id;
        const auto catalog = await(m_backend->agents().list());
        QVERIFY(catalog.ok());
        m_catalog = catalog.value();

        m_fixture = std::make_unique<test::StoreFixture>();
        model::Workspace ws;
        ws.id = "ws-1";
        ws.name = "Acme";
        stores().workspaces().setWorkspaces({ ws });
        model::Project project;
        project.id = "proj-1";
        project.workspaceId = "ws-1";
        project.name = "Launch";
        stores().projects().setProjects({ project });
        model::FlowRun run;
        run.id = "run-1";
        run.projectId = "proj-1";
        run.name = "Sprint 1";
        stores().runs().setRuns({ run });
        stores().agents().setPublicAgents(m_catalog);
        QList<model::Agent> agents;
        for (const auto &c : m_catalog)
            agents << model::Agent { c.slug, c.name, c.role, c.description, model::avatarInitials(c.name),
                model::AgentStatus::Idle, {}, std::nullopt };
        stores().agents().setAgents(agents);
        m_simulation = std::make_unique<SimulationEngine>(stores(), m_scheduler);
        makeDispatcher();
    }

    void cleanup()
    {
        m_dispatcher.reset();
        m_simulation.reset();
        m_fixture.reset();
    }

    // Two updates that both put a ready task in progress make one remote task; its result becomes
    // the output, lands in the task file and the run's summary document, is acknowledged, and the
    // agent is free again.
    void twoUpdatesOneRemoteTask()
    {
        m_provider.scriptFor("Plan the quarter", FakeProvider::reply("# Plan\n\nShip the kites.", 300));
        stores().tasks().addTask(agentTask("task-1", "Plan the quarter", fullInputs()));
        QSignalSpy delivered(m_dispatcher.get(), &AgentDispatcher::delivered);
        setInProgress("task-1");
        setInProgress("task-1");
        QCOMPARE(
            stores().agents().findAgent(agentSlug)->status, model::AgentStatus(model::AgentStatus::Active));
        QVERIFY(waitDelivered(delivered, "task-1"));

        QCOMPARE(remoteCount(), 1);
        QCOMPARE(m_provider.requestsWith("Plan the quarter").size(), 1);
        const model::Task done = task("task-1");
        QCOMPARE(done.status, model::TaskStatus(model::TaskStatus::Completed));
        QCOMPARE(done.output, QString("# Plan\n\nShip the kites."));
        QVERIFY(!done.serverTaskId);
        QVERIFY(m_fixture->settle());
        QVERIFY(test::readFile(done.filePath).contains("Ship the kites."));
        QVERIFY(runSummaryText().contains("Ship the kites."));
        const model::Agent *agent = stores().agents().findAgent(agentSlug);
        QCOMPARE(agent->status, model::AgentStatus(model::AgentStatus::Idle));
        QVERIFY(!agent->activeTaskId);
        QTRY_COMPARE(remoteCount(true), 0);
        QVERIFY(m_dispatcher->ledger().entries().isEmpty());
        QVERIFY(!m_dispatcher->isPolling("task-1"));
    }

    // A required input left empty: assigned and in progress, the agent busy, no remote task.
    // Run from the panel once it is filled: exactly one.
    void emptyRequiredInputWaitsForThePanel()
    {
        stores().tasks().addTask(agentTask("task-1", "Waiting plan", { { "quarter", "Q4" } }));
        stores().tasks().dispatchTask({ "task-1", agentSlug, model::AssigneeKind::Agent, skillId });
        QCOMPARE(task("task-1").status, model::TaskStatus(model::TaskStatus::InProgress));
        QCOMPARE(stores().agents().findAgent(agentSlug)->activeTaskId, QString("task-1"));
        QVERIFY(!m_dispatcher->isDispatching("task-1"));
        setInProgress("task-1"); // another update changes nothing either
        QVERIFY(!m_dispatcher->isDispatching("task-1"));
        QCOMPARE(remoteCount(), 0);

        stores::TaskChanges filled;
        filled.inputs = model::InputValues { { "quarter", "Q4" }, { "goals", "Retain" } };
        stores().tasks().updateTask("task-1", filled);
        QSignalSpy delivered(m_dispatcher.get(), &AgentDispatcher::delivered);
        const QString backendId = m_catalog.first().id; // the marketing director
        const auto created
            = await(m_dispatcher->runTask("task-1", dispatchRequest(task("task-1"), backendId, m_keyId)));
        QVERIFY2(created.ok(), qPrintable(created.error().message()));
        QCOMPARE(task("task-1").serverTaskId, created.value());
        QVERIFY(m_dispatcher->isPolling("task-1"));
        QVERIFY(waitDelivered(delivered, "task-1"));
        QCOMPARE(remoteCount(), 1);
        QCOMPARE(task("task-1").status, model::TaskStatus(model::TaskStatus::Completed));
    }

    // What a completed remote task leaves in the task: its result, or, when the backend no longer
    // holds one (acknowledged before), the output the task had; review when the task needs it.
    void completion_data()
    {
        QTest::addColumn<bool>("withResult");
        QTest::addColumn<bool>("review");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("output");
        QTest::newRow("with result") << true << false << "completed"
                                     << "Fresh result";
        QTest::newRow("without result keeps earlier output") << false << false << "completed"
                                                             << "Earlier notes";
        QTest::newRow("needs review") << true << true << "review"
                                      << "Fresh result";
    }

    void completion()
    {
        QFETCH(bool, withResult);
        QFETCH(bool, review);
        QFETCH(QString, status);
        QFETCH(QString, output);
        m_provider.scriptFor("Completion case", FakeProvider::reply("Fresh result"));
        model::Task t = agentTask("task-1", "Completion case", fullInputs());
        t.output = QStringLiteral("Earlier notes");
        t.requiresReview = review;
        stores().tasks().addTask(t);
        QSignalSpy delivered(m_dispatcher.get(), &AgentDispatcher::delivered);
        if (withResult) {
            setInProgress("task-1");
        } else {
            // A remote task that finished and was acknowledged elsewhere: no result any more.
            const auto created = await(m_backend->tasks().create(dispatchRequest(t, m_catalog.first().id)));
            QVERIFY(created.ok());
            QVERIFY(QTest::qWaitFor(
                [&] { return await(m_backend->tasks().get(created.value())).value().status == "completed"; },
                20000));
            QVERIFY(await(m_backend->tasks().ack(created.value())).ok());
            stores::TaskChanges running;
            running.status = model::TaskStatus::InProgress;
            running.serverTaskId = created.value();
            stores().tasks().updateTask("task-1", running);
        }
        QVERIFY(waitDelivered(delivered, "task-1"));
        QCOMPARE(task("task-1").status.text(), status);
        QCOMPARE(task("task-1").output, output);
        QCOMPARE(
            stores().agents().findAgent(agentSlug)->status, model::AgentStatus(model::AgentStatus::Idle));
    }

    // A remote failure puts the task back to "pending" without a remote task; the agent is idle.
    void failureBackToPending()
    {
        m_provider.scriptFor("Doomed plan",
            FakeProvider::raw(
                400, R"({"type":"error","error":{"type":"invalid_request_error","message":"bad"}})"));
        stores().tasks().addTask(agentTask("task-1", "Doomed plan", fullInputs()));
        QSignalSpy failed(m_dispatcher.get(), &AgentDispatcher::failed);
        setInProgress("task-1");
        QVERIFY(failed.wait(20000));
        const model::Task back = task("task-1");
        QCOMPARE(back.status, model::TaskStatus(model::TaskStatus::Pending));
        QVERIFY(!back.serverTaskId);
        QVERIFY(!back.output);
        QCOMPARE(
            stores().agents().findAgent(agentSlug)->status, model::AgentStatus(model::AgentStatus::Idle));
        QVERIFY(!m_dispatcher->isPolling("task-1"));
        QVERIFY(m_dispatcher->ledger().entries().isEmpty());
    }

    // The application stops while the remote task runs. At the next start the task is loaded as
    // the index keeps it (in progress, no remote id in memory) and the dispatcher is new: the result
    // the backend still holds is delivered, whether it finished while the application was closed
    // or finishes afterwards, and nothing is sent twice.
    void restartInTheMiddle_data()
    {
        QTest::addColumn<bool>("finishedWhileClosed");
        QTest::newRow("finished while closed") << true;
        QTest::newRow("still running at start") << false;
    }

    void restartInTheMiddle()
    {
        QFETCH(bool, finishedWhileClosed);
        // The provider serves every case: a title of this row's own.
        const QString title = QStringLiteral("Restart plan, %1").arg(QTest::currentDataTag());
        m_provider.scriptFor(
            title.toUtf8(), FakeProvider::reply("Survived the restart", finishedWhileClosed ? 200 : 1500));
        stores().tasks().addTask(agentTask("task-1", title, fullInputs()));
        QSignalSpy dispatched(m_dispatcher.get(), &AgentDispatcher::dispatched);
        setInProgress("task-1");
        QVERIFY(dispatched.wait(20000));
        const QString remoteId = dispatched.first().at(1).toString();
        QVERIFY(m_fixture->settle());

        // Closed: pollers and memory-only state are gone.
        m_dispatcher.reset();
        model::Task loaded = task("task-1");
        loaded.serverTaskId.reset();
        stores().tasks().setTasks({ loaded });
        if (finishedWhileClosed)
            QVERIFY(QTest::qWaitFor(
                [&] { return await(m_backend->tasks().get(remoteId)).value().status == "completed"; },
                20000));

        makeDispatcher();
        QSignalSpy delivered(m_dispatcher.get(), &AgentDispatcher::delivered);
        m_dispatcher->resumeAfterRestart();
        QVERIFY(waitDelivered(delivered, "task-1"));
        QCOMPARE(task("task-1").status, model::TaskStatus(model::TaskStatus::Completed));
        QCOMPARE(task("task-1").output, QString("Survived the restart"));
        QCOMPARE(remoteCount(), 1);
        QCOMPARE(m_provider.requestsWith(title.toUtf8()).size(), 1);
        QTRY_COMPARE(remoteCount(true), 0);
        QVERIFY(m_dispatcher->ledger().entries().isEmpty());
    }

    // The task file cannot be written when the result arrives: the memory holds it, but the
    // backend is not told it was delivered, so the next start delivers it again; then it is
    // acknowledged.
    void unsavedResultIsNotAcknowledged()
    {
        m_provider.scriptFor("Fragile plan", FakeProvider::reply("Keep me safe", 300));
        stores().tasks().addTask(agentTask("task-1", "Fragile plan", fullInputs()));
        QVERIFY(m_fixture->settle());
        const QString path = task("task-1").filePath;
        QVERIFY(!path.isEmpty());
        // A folder where the file should be: every write of the file fails.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path + "/blocker"));

        QSignalSpy delivered(m_dispatcher.get(), &AgentDispatcher::delivered);
        setInProgress("task-1");
        QVERIFY(waitDelivered(delivered, "task-1", false));
        QCOMPARE(task("task-1").output, QString("Keep me safe"));
        QCOMPARE(remoteCount(true), 1);
        QCOMPARE(m_dispatcher->ledger().entries().size(), 1);

        // Next start, with the file writable again.
        m_dispatcher.reset();
        QVERIFY(QDir(path).removeRecursively());
        makeDispatcher();
        QSignalSpy again(m_dispatcher.get(), &AgentDispatcher::delivered);
        m_dispatcher->resumeAfterRestart();
        QVERIFY(waitDelivered(again, "task-1"));
        QVERIFY(test::readFile(task("task-1").filePath).contains("Keep me safe"));
        QTRY_COMPARE(remoteCount(true), 0);
        QCOMPARE(m_provider.requestsWith("Fragile plan").size(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_Dispatch)
#include "tst_dispatch.moc"
