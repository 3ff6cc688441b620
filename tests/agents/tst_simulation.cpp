// The simulated demonstration run on a clock the test moves by hand: what completes when, with
// which document, the review stop and its notification, the follow-ups, and what is left alone.
#include "StoreFixture.h"

#include "agents/simulation/SimulatedDocuments.h"
#include "agents/simulation/SimulationEngine.h"

#include <QRegularExpression>
#include <QtTest>

#include <map>

using namespace tw;
using namespace tw::agents;

namespace {

// Runs what is due as time is moved on; work scheduled while running is run too when due.
class ManualScheduler : public Scheduler {
public:
    void after(int delayMs, QObject *context, std::function<void()> run) override
    {
        m_queue.emplace(std::pair(m_nowMs + delayMs, m_sequence++), Job { context, std::move(run) });
    }
    void advance(qint64 ms)
    {
        const qint64 until = m_nowMs + ms;
        while (!m_queue.empty() && m_queue.begin()->first.first <= until) {
            auto job = m_queue.extract(m_queue.begin());
            m_nowMs = job.key().first;
            if (job.mapped().context)
                job.mapped().run();
        }
        m_nowMs = until;
    }

private:
    struct Job {
        QPointer<QObject> context;
        std::function<void()> run;
    };
    qint64 m_nowMs = 0;
    qint64 m_sequence = 0;
    std::map<std::pair<qint64, qint64>, Job> m_queue;
};

// The task store's hooks as the application wires them, with only the simulation behind them.
class SimulationHooks : public stores::AgentHooks {
public:
    SimulationEngine *engine = nullptr;
    void startSimulation(const QString &, const QString &taskId) override { engine->start(taskId); }
};

} // namespace

class tst_Simulation : public QObject {
    Q_OBJECT

    std::unique_ptr<test::StoreFixture> m_fixture;
    ManualScheduler m_scheduler;
    SimulationHooks m_hooks;
    std::unique_ptr<SimulationEngine> m_engine;

    stores::Stores &stores() { return *m_fixture->stores; }
    model::Task task(const QString &id) { return *stores().tasks().findById(id); }
    QString status(const QString &id) { return task(id).status.text(); }
    model::AgentStatus agentStatus(const QString &id) { return stores().agents().findAgent(id)->status; }

    model::Task simTask(const QString &id, const QString &agent, const char *status,
        const QStringList &dependsOn = {}, const QString &run = QString(simulatedRunId))
    {
        model::Task t;
        t.id = id;
        t.workflowRunId = run;
        t.title = "Title of " + id;
        t.status = model::TaskStatus::fromText(QString::fromLatin1(status));
        t.assigneeType = model::AssigneeKind::Agent;
        t.assigneeId = agent;
        t.dependsOn = dependsOn;
        return t;
    }

    // Puts the task in progress as a person or the run start would.
    void begin(const QString &id)
    {
        stores::TaskChanges c;
        c.status = model::TaskStatus::InProgress;
        stores().tasks().updateTask(id, c);
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<test::StoreFixture>(false);
        QList<model::Agent> agents;
        for (const char *id : { "strategist", "pm", "designer", "builder" })
            agents << model::Agent { id, id, "Role", "", "", model::AgentStatus::Idle, {}, std::nullopt };
        stores().agents().setAgents(agents);
        m_engine = std::make_unique<SimulationEngine>(stores(), m_scheduler);
        m_hooks.engine = m_engine.get();
        stores().tasks().setAgentHooks(&m_hooks);
    }

    void cleanup()
    {
        stores().tasks().setAgentHooks(nullptr);
        m_engine.reset();
        m_fixture.reset();
    }

    // Each prepared document: its title line, then its level-2 sections in order.
    void preparedDocuments_data()
    {
        QTest::addColumn<QString>("taskId");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("sections");
        QTest::newRow("strategy") << "sim-task-001"
                                  << "# Strategy Document — Mobile App v2.0"
                                  << QStringList { "Vision", "Market Opportunity", "Goals", "Target Users",
                                         "Success Metrics" };
        QTest::newRow("requirements")
            << "sim-task-002"
            << "# Product Requirements Document — Mobile App v2.0"
            << QStringList { "Overview", "User Stories", "Acceptance Criteria", "Out of Scope (v2.0)" };
        QTest::newRow("mockups") << "sim-task-003"
                                 << "# Design Mockups — Mobile App v2.0"
                                 << QStringList { "Deliverables Completed", "Screens Designed",
                                        "Design Tokens Applied", "Handoff Notes" };
        QTest::newRow("build") << "sim-task-004"
                               << "# Feature Build — Mobile App v2.0"
                               << QStringList { "Implementation Summary", "What Was Built", "Test Coverage",
                                      "Known Issues" };
    }

    void preparedDocuments()
    {
        QFETCH(QString, taskId);
        QFETCH(QString, title);
        QFETCH(QStringList, sections);
        const auto doc = simulatedOutput(taskId);
        QVERIFY(doc);
        QCOMPARE(doc->section('\n', 0, 0), title);
        QStringList found;
        const QRegularExpression heading(QStringLiteral("^## (.+)$"), QRegularExpression::MultilineOption);
        for (auto it = heading.globalMatch(*doc); it.hasNext();)
            found << it.next().captured(1);
        QCOMPARE(found, sections);
        QVERIFY(doc->contains("\n- ") && doc->contains("\n1. "));
        QVERIFY(!simulatedOutput("sim-task-005"));
    }

    // A task completes 10 s after it starts, with its document; its agent is then idle and the
    // waiting agent task of the run starts 500 ms later, and completes 10 s after that.
    void completesThenFollowUps()
    {
        model::Task second = simTask("sim-task-002", "pm", "backlog", { "sim-task-001" });
        stores().tasks().setTasks({ simTask("sim-task-001", "strategist", "pending"), second });
        begin("sim-task-001");
        QCOMPARE(agentStatus("strategist"), model::AgentStatus(model::AgentStatus::Active));
        m_scheduler.advance(9999);
        QCOMPARE(status("sim-task-001"), "in_progress");
        m_scheduler.advance(1);
        QCOMPARE(status("sim-task-001"), "completed");
        QVERIFY(task("sim-task-001").output->startsWith("# Strategy Document"));
        QCOMPARE(agentStatus("strategist"), model::AgentStatus(model::AgentStatus::Idle));
        // Released by the status engine to "pending" (its agent has no ready skill); the
        // simulation starts it half a second later.
        QCOMPARE(status("sim-task-002"), "pending");
        m_scheduler.advance(499);
        QCOMPARE(status("sim-task-002"), "pending");
        m_scheduler.advance(1);
        QCOMPARE(status("sim-task-002"), "in_progress");
        QCOMPARE(stores().agents().findAgent("pm")->activeTaskId, QString("sim-task-002"));
        m_scheduler.advance(10000);
        QCOMPARE(status("sim-task-002"), "completed");
        QVERIFY(task("sim-task-002").output->startsWith("# Product Requirements Document"));
        QCOMPARE(stores().notifications().notifications().size(), 0);
    }

    // Left alone: a task of another run, one moved out of progress within the 10 s, one started
    // twice (completes once), and a task of the run without a prepared document keeps its output.
    void leftAlone_data()
    {
        QTest::addColumn<QString>("run");
        QTest::addColumn<QString>("taskId");
        QTest::addColumn<QString>("movedTo"); // "" when not moved
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("output");
        QTest::newRow("other run") << "run-1"
                                   << "sim-task-001"
                                   << ""
                                   << "in_progress"
                                   << "mine";
        QTest::newRow("moved back to pending") << QString(simulatedRunId) << "sim-task-001"
                                               << "pending"
                                               << "pending"
                                               << "mine";
        QTest::newRow("moved to review") << QString(simulatedRunId) << "sim-task-001"
                                         << "review"
                                         << "review"
                                         << "mine";
        QTest::newRow("no prepared document") << QString(simulatedRunId) << "sim-task-009"
                                              << ""
                                              << "completed"
                                              << "mine";
    }

    void leftAlone()
    {
        QFETCH(QString, run);
        QFETCH(QString, taskId);
        QFETCH(QString, movedTo);
        QFETCH(QString, status);
        QFETCH(QString, output);
        model::Task t = simTask(taskId, "strategist", "pending", {}, run);
        t.output = QStringLiteral("mine");
        stores().tasks().setTasks({ t });
        begin(taskId);
        begin(taskId); // a second start does not schedule a second completion
        m_scheduler.advance(5000);
        if (!movedTo.isEmpty()) {
            stores::TaskChanges c;
            c.status = model::TaskStatus::fromText(movedTo);
            stores().tasks().updateTask(taskId, c);
        }
        m_scheduler.advance(60000);
        QCOMPARE(this->status(taskId), status);
        QCOMPARE(task(taskId).output, output);
    }

    // A task that needs review stops in review with one notification; its followers start only
    // after the person completes it.
    void reviewWaitsForThePerson()
    {
        model::Task first = simTask("sim-task-001", "strategist", "pending");
        first.requiresReview = true;
        stores().tasks().setTasks({ first, simTask("sim-task-002", "pm", "pending", { "sim-task-001" }) });
        begin("sim-task-001");
        m_scheduler.advance(10000);
        QCOMPARE(status("sim-task-001"), "review");
        QVERIFY(task("sim-task-001").output->startsWith("# Strategy Document"));
        const auto &notes = stores().notifications().notifications();
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().title, "Review needed");
        QCOMPARE(notes.first().body, "\"Title of sim-task-001\" is ready for your review.");
        QCOMPARE(notes.first().taskId, QString("sim-task-001"));
        QVERIFY(!notes.first().read);
        QVERIFY(notes.first().id.startsWith("notif-"));
        m_scheduler.advance(30000);
        QCOMPARE(status("sim-task-002"), "pending");

        stores::TaskChanges complete;
        complete.status = model::TaskStatus::Completed;
        stores().tasks().updateTask("sim-task-001", complete);
        QCOMPARE(status("sim-task-001"), "completed");
        m_scheduler.advance(500);
        QCOMPARE(status("sim-task-002"), "in_progress");
        QCOMPARE(stores().notifications().notifications().size(), 1);
    }

    // A follower is started as soon as one completed task lists it, other dependencies open or
    // not; tasks that are not pending, or are not an agent's, are not started.
    void followersCheckOnlyTheCompletedTask()
    {
        model::Task human = simTask("sim-task-005", "", "pending", { "sim-task-001" });
        human.assigneeType = model::AssigneeKind::Human;
        human.assigneeId = QStringLiteral("u-1");
        stores().tasks().setTasks(
            { simTask("sim-task-001", "strategist", "pending"), simTask("sim-task-002", "pm", "pending"),
                simTask("sim-task-003", "designer", "pending", { "sim-task-001", "sim-task-002" }),
                simTask("sim-task-004", "builder", "backlog", { "sim-task-001" }), human });
        begin("sim-task-001");
        m_scheduler.advance(10500);
        QCOMPARE(status("sim-task-003"), "in_progress");
        QCOMPARE(status("sim-task-002"), "pending");
        // Released by the engine (its only dependency is done), started by the simulation.
        QCOMPARE(status("sim-task-004"), "in_progress");
        QCOMPARE(status("sim-task-005"), "pending");
    }
};

QTEST_GUILESS_MAIN(tst_Simulation)
#include "tst_simulation.moc"
