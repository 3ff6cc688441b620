// The status engine of TaskStore::updateTask over small fixture runs: what memory holds after
// one update, what reached the index file and the vault's files, and which agent hooks ran.

#include "StoreFixture.h"

#include "model/stores/StatusEngine.h"

#include <QtTest>

using namespace tw;
using namespace tw::test;
using tw::model::FlowRun;
using tw::model::Task;

namespace {

using StatusMap = QMap<QString, QString>;

// The fixture: workspace "Acme", project "Launch", run "run-main" (named "main") plus, for
// the wake scenarios, runs that depend on it. Tasks belong to run-main unless moved by inRun.
Task task(const QString &id, const QString &status, const QStringList &dependsOn = {})
{
    // This counter is static, so it keeps rising across every data row of the run. Each task gets
    // a larger order than every task built before it, and only the relative order within a row
    // matters.
    static int order = 0;
    Task t;
    t.id = id;
    t.workflowRunId = QStringLiteral("run-main");
    t.title = QStringLiteral("Task %1").arg(id);
    // Statuses are given as their text, and the data rows use the same texts that the checks
    // compare against via status.text().
    t.status = model::TaskStatus::fromText(status);
    t.order = order++;
    t.dependsOn = dependsOn;
    // The fixed old timestamp lets updateTask tell a task stamped by the update apart from one
    // left untouched.
    t.createdAt = t.updatedAt = QStringLiteral("2025-01-01T00:00:00.000Z");
    return t;
}
Task human(Task t)
{
    t.assigneeType = model::AssigneeKind::Human;
    t.assigneeId = QStringLiteral("user-1");
    return t;
}
// Assigned to the agent "writer" with skill `skill`; "draft" needs the input "topic".
Task agent(Task t, const QString &skill, const QString &topic)
{
    t.assigneeType = model::AssigneeKind::Agent;
    // "writer" matches both the catalog agent's slug and the Agent id set up in fill.
    t.assigneeId = QStringLiteral("writer");
    t.skillId = skill;
    // A topic of only spaces, as in the release row, leaves the skill's input unready, and that
    // task is expected to stay pending.
    t.inputs = model::InputValues { { QStringLiteral("topic"), topic } };
    return t;
}
Task review(Task t)
{
    t.requiresReview = true;
    return t;
}
Task subtaskOf(Task t, const QString &parent)
{
    t.parentTaskId = parent;
    return t;
}
Task inRun(Task t, const QString &runId)
{
    t.workflowRunId = runId;
    return t;
}

FlowRun run(const QString &id, const QString &status, const QStringList &dependsOn = {})
{
    FlowRun r;
    r.id = id;
    r.templateId = QStringLiteral("tmpl-1");
    r.projectId = QStringLiteral("proj-1");
    // Dropping the first four characters removes "run-". The run's file is then found as
    // "<name>.md" in the project folder.
    r.name = id.mid(4); // "run-main" is named "main"
    r.status = model::FlowRunStatus::fromText(status);
    r.dependsOnRunIds = dependsOn;
    r.createdAt = r.updatedAt = QStringLiteral("2025-01-01T00:00:00.000Z");
    return r;
}

} // namespace

// These declarations let QTest data columns and QFETCH carry task and run lists and single tasks.
Q_DECLARE_METATYPE(QList<Task>)
Q_DECLARE_METATYPE(QList<FlowRun>)
Q_DECLARE_METATYPE(Task)

class TestStatusEngine : public QObject {
    Q_OBJECT

private:
    // The names "Acme" and "Launch" give the vault folders acme/Projects/launch that updateTask
    // reads run files from. The catalog agent and its draft skill back the agent rows, and
    // findAgent("writer") reads the Agent's status.
    void fill(StoreFixture &f, const QList<Task> &tasks, const QList<FlowRun> &runs)
    {
        model::Workspace ws;
        ws.id = QStringLiteral("ws-1");
        ws.name = QStringLiteral("Acme");
        f.stores->workspaces().setWorkspaces({ ws });
        model::Project p;
        p.id = QStringLiteral("proj-1");
        p.workspaceId = ws.id;
        p.name = QStringLiteral("Launch");
        f.stores->projects().setProjects({ p });

        model::CatalogAgent writer;
        writer.id = QStringLiteral("agt-42");
        writer.slug = QStringLiteral("writer");
        writer.name = QStringLiteral("Writer");
        model::Skill draft;
        draft.id = QStringLiteral("draft");
        draft.inputSchema
            = { { QStringLiteral("topic"), QStringLiteral("Topic"), true, QStringLiteral("text"), {} } };
        writer.skills = { draft };
        f.stores->agents().setPublicAgents({ writer });
        model::Agent a;
        a.id = QStringLiteral("writer");
        a.name = QStringLiteral("Writer");
        f.stores->agents().setAgents({ a });

        f.stores->runs().setRuns(runs);
        f.stores->tasks().setTasks(tasks);
        // The index and the vault start out holding what memory holds.
        for (const auto &r : runs)
            f.stores->index().upsertRun(r);
        for (const auto &t : tasks) {
            f.stores->index().upsertTask(t);
            f.stores->files().persistTaskFile(t.id);
        }
        for (const auto &r : runs)
            f.stores->files().persistRunFile(r.id);
        // A QVERIFY failure here only returns from fill. The tests therefore check
        // currentTestFailed after calling it.
        QVERIFY(f.settle());
        // Hooks fired while filling are cleared, so expectedHooks lists only what the tested call
        // triggered.
        f.hooks.calls.clear();
    }

private slots:

    void updateTask_data()
    {
        QTest::addColumn<QList<Task>>("tasks");
        QTest::addColumn<QList<FlowRun>>("runs");
        QTest::addColumn<QString>("taskId");
        QTest::addColumn<QString>("status");
        QTest::addColumn<StatusMap>("expectedTasks"); // only the tasks whose status matters
        QTest::addColumn<StatusMap>("expectedRuns");
        QTest::addColumn<QStringList>("expectedHooks");

        // One active run is all that most rows need.
        const QList<FlowRun> mainOnly { run(QStringLiteral("run-main"), QStringLiteral("active")) };

        // A completion request for a review-gated task lands on review. The task's dependant stays
        // in backlog and the run stays active.
        QTest::newRow("review gate from in_progress holds back dependants and the run")
            << QList<Task> { review(task("t1", "in_progress")), task("t2", "backlog", { "t1" }) } << mainOnly
            << "t1"
            << "completed" << StatusMap { { "t1", "review" }, { "t2", "backlog" } }
            << StatusMap { { "run-main", "active" } } << QStringList {};

        // Completing from review finishes the task, and the human dependant is released to
        // pending.
        QTest::newRow("completing from review releases dependants")
            << QList<Task> { review(task("t1", "review")), human(task("t2", "backlog", { "t1" })) }
            << mainOnly << "t1"
            << "completed" << StatusMap { { "t1", "completed" }, { "t2", "pending" } }
            << StatusMap { { "run-main", "active" } } << QStringList {};

        // t3 also waits for t2, which is still in progress, so finishing t1 alone leaves t3 in
        // backlog.
        QTest::newRow("a dependant waits for all of its dependencies")
            << QList<Task> { task("t1", "in_progress"), task("t2", "in_progress"),
                   task("t3", "backlog", { "t1", "t2" }) }
            << mainOnly << "t1"
            << "completed" << StatusMap { { "t1", "completed" }, { "t3", "backlog" } }
            << StatusMap { { "run-main", "active" } } << QStringList {};

        // t2 is cancelled, not completed, so t3 stays in backlog even after t1 completes.
        QTest::newRow("a cancelled dependency does not count as completed")
            << QList<Task> { task("t1", "in_progress"), task("t2", "cancelled"),
                   task("t3", "backlog", { "t1", "t2" }) }
            << mainOnly << "t1"
            << "completed" << StatusMap { { "t3", "backlog" } } << StatusMap { { "run-main", "active" } }
            << QStringList {};

        // t2 already had everything it depends on completed before the update, but it is not among
        // t1's dependants, so it is left in backlog.
        QTest::newRow("tasks not depending on the completed one stay")
            << QList<Task> { task("t1", "in_progress"), task("t0", "completed"),
                   task("t2", "backlog", { "t0" }) }
            << mainOnly << "t1"
            << "completed" << StatusMap { { "t2", "backlog" } } << StatusMap { { "run-main", "active" } }
            << QStringList {};

        // Among t1's dependants, the human task and the unassigned task go to pending. The agent
        // with a ready input goes to in_progress and fires its two hooks. The blank-topic and
        // unknown-skill agents stay pending, and "done" keeps in_progress.
        QTest::newRow("release status per assignee kind and skill readiness")
            << QList<Task> { task("t1", "in_progress"), human(task("h", "backlog", { "t1" })),
                   task("u", "backlog", { "t1" }), agent(task("a", "backlog", { "t1" }), "draft", "Q3"),
                   agent(task("b", "pending", { "t1" }), "draft", "   "),
                   agent(task("c", "backlog", { "t1" }), "no-such-skill", "Q3"),
                   task("done", "in_progress", { "t1" }) }
            << mainOnly << "t1"
            << "completed"
            << StatusMap { { "h", "pending" }, { "u", "pending" }, { "a", "in_progress" }, { "b", "pending" },
                   { "c", "pending" }, { "done", "in_progress" } }
            << StatusMap { { "run-main", "active" } } << QStringList { "simulate writer a", "ensure a" };

        // Completing t1 finishes the run even though subtask s1 is open, because t2, the other
        // top-level task, is cancelled.
        QTest::newRow("a run finishes with open subtasks; cancelled top-level tasks count as done")
            << QList<Task> { task("t1", "in_progress"), task("t2", "cancelled"),
                   subtaskOf(task("s1", "backlog"), "t1") }
            << mainOnly << "t1"
            << "completed" << StatusMap { { "s1", "backlog" } } << StatusMap { { "run-main", "completed" } }
            << QStringList {};

        // The only task is a subtask, so the run has no top-level task to finish and stays active.
        QTest::newRow("a run without top-level tasks never finishes")
            << QList<Task> { subtaskOf(task("s1", "in_progress"), "elsewhere") } << mainOnly << "s1"
            << "completed" << StatusMap { { "s1", "completed" } } << StatusMap { { "run-main", "active" } }
            << QStringList {};

        // run-next waits for run-main and the completed run-old, so it wakes. There, human n1 goes
        // to pending, n2 waits on n1, and ready agent n3 is dispatched. run-wait also needs the
        // active run-busy and stays paused, and run-free waits on nothing and is not woken.
        QTest::newRow("a finished run wakes the paused runs that waited only for completed runs")
            << QList<Task> { task("t1", "in_progress"), inRun(human(task("n1", "backlog")), "run-next"),
                   inRun(task("n2", "backlog", { "n1" }), "run-next"),
                   inRun(agent(task("n3", "pending"), "draft", "Q3"), "run-next"),
                   inRun(task("w1", "backlog"), "run-wait") }
            << QList<FlowRun> { run("run-main", "active"),
                   run("run-next", "paused", { "run-main", "run-old" }), run("run-old", "completed"),
                   run("run-wait", "paused", { "run-main", "run-busy" }), run("run-busy", "active"),
                   run("run-free", "paused") }
            << "t1"
            << "completed"
            << StatusMap { { "n1", "pending" }, { "n2", "backlog" }, { "n3", "in_progress" },
                   { "w1", "backlog" } }
            << StatusMap { { "run-main", "completed" }, { "run-next", "active" }, { "run-wait", "paused" },
                   { "run-free", "paused" } }
            << QStringList { "simulate writer n3", "ensure n3", "resume" };

        // run-main's status already reads completed and stays so, yet its dependant run-next still
        // wakes and releases n1. No hooks fire because n1 is unassigned.
        QTest::newRow("a run already marked completed is not completed again, but still wakes others")
            << QList<Task> { task("t1", "in_progress"), inRun(task("n1", "backlog"), "run-next") }
            << QList<FlowRun> { run("run-main", "completed"), run("run-next", "paused", { "run-main" }) }
            << "t1"
            << "completed" << StatusMap { { "n1", "pending" } }
            << StatusMap { { "run-main", "completed" }, { "run-next", "active" } } << QStringList {};

        // Here, unlike the release row, the hooks end with "resume".
        QTest::newRow("putting an agent task in progress marks the agent busy and dispatches it")
            << QList<Task> { agent(task("t1", "pending"), "draft", "Q3") } << mainOnly << "t1"
            << "in_progress" << StatusMap { { "t1", "in_progress" } }
            << StatusMap { { "run-main", "active" } }
            << QStringList { "simulate writer t1", "ensure t1", "resume" };

        // Setting a completed subtask back to pending leaves its parent t1 in progress and the run
        // active.
        QTest::newRow("an unticked subtask goes back to pending, its run stays open")
            << QList<Task> { task("t1", "in_progress"), subtaskOf(task("t2", "completed"), "t1") } << mainOnly
            << "t2"
            << "pending" << StatusMap { { "t1", "in_progress" }, { "t2", "pending" } }
            << StatusMap { { "run-main", "active" } } << QStringList {};

        // A human task fires only "ensure" and "resume", with no "simulate" hook.
        QTest::newRow("a human task in progress dispatches nothing but still asks for pollers")
            << QList<Task> { human(task("t1", "pending")) } << mainOnly << "t1"
            << "in_progress" << StatusMap { { "t1", "in_progress" } }
            << StatusMap { { "run-main", "active" } } << QStringList { "ensure t1", "resume" };
    }

    // A task created by a person (the new-task dialog): in progress with an agent it goes to the
    // agent once; in any other status, or for a person, nothing is handed over.
    void createTask_data()
    {
        // agentStatus is the status text of the Agent "writer" right after createTask.
        QTest::addColumn<Task>("created");
        QTest::addColumn<QStringList>("expectedHooks");
        QTest::addColumn<QString>("agentStatus");

        QTest::newRow("agent, in progress, inputs ready")
            << agent(task("t9", "in_progress"), "draft", "Q3")
            << QStringList { "simulate writer t9", "ensure t9", "resume" } << "active";
        QTest::newRow("agent, pending")
            << agent(task("t9", "pending"), "draft", "Q3") << QStringList {} << "idle";
        QTest::newRow("person, in progress") << human(task("t9", "in_progress")) << QStringList {} << "idle";
    }

    void createTask()
    {
        QFETCH(Task, created);
        StoreFixture f;
        // Only run-main exists, and no tasks, so the created task is the index's only row.
        fill(f, {}, { run(QStringLiteral("run-main"), QStringLiteral("active")) });
        // This stops the test when a check inside fill failed.
        if (QTest::currentTestFailed())
            return;
        f.stores->tasks().createTask(created);
        // The hooks are compared before settle, so they are expected to have fired by the time
        // createTask returns.
        QTEST(f.hooks.calls, "expectedHooks");
        QTEST(f.stores->agents().findAgent("writer")->status.text(), "agentStatus");
        QVERIFY(f.settle());
        // The index holds the new task with the status it was created in. Nothing in these rows
        // moves that status.
        QCOMPARE(queryIndex(f.dbPath(), "SELECT id, status FROM tasks"),
            QStringList { QStringLiteral("t9|%1").arg(created.status.text()) });
    }

    void updateTask()
    {
        QFETCH(QList<Task>, tasks);
        QFETCH(QList<FlowRun>, runs);
        QFETCH(QString, taskId);
        QFETCH(QString, status);
        QFETCH(StatusMap, expectedTasks);
        QFETCH(StatusMap, expectedRuns);
        QFETCH(QStringList, expectedHooks);

        StoreFixture f;
        fill(f, tasks, runs);
        if (QTest::currentTestFailed())
            return;
        // Pinning the clock makes every timestamp the update writes equal nowIso.
        f.clock.pin(1'760'000'000'000);
        const QString now = f.clock.nowIso();

        TaskChanges changes;
        changes.status = model::TaskStatus::fromText(status);
        // This single update drives the whole cascade checked below.
        f.stores->tasks().updateTask(taskId, changes);

        // Memory.
        TaskStore &store = f.stores->tasks();
        for (auto it = expectedTasks.cbegin(); it != expectedTasks.cend(); ++it) {
            // The QVERIFY2 runs first, so a missing id fails with its name instead of
            // dereferencing null.
            QVERIFY2(store.findById(it.key()), qPrintable(it.key()));
            QCOMPARE(store.findById(it.key())->status.text(), it.value());
        }
        for (auto it = expectedRuns.cbegin(); it != expectedRuns.cend(); ++it)
            QCOMPARE(f.stores->runs().findById(it.key())->status.text(), it.value());
        QCOMPARE(f.hooks.calls, expectedHooks);
        // Tasks whose status moved got the new time; tasks the table does not name kept theirs.
        for (const auto &before : tasks) {
            const Task *after = store.findById(before.id);
            // The updated task always gets the new time, even when its status did not move. A task
            // that is unchanged but named in expectedTasks is checked neither way. In the
            // review-gate row, t1 must read now and t2 is not timestamp-checked.
            if (after->id == taskId || after->status != before.status)
                QCOMPARE(after->updatedAt, now);
            else if (!expectedTasks.contains(before.id))
                QCOMPARE(after->updatedAt, before.updatedAt);
        }

        // The index and the files hold what memory holds.
        QVERIFY(f.settle());
        // Both sides become sorted "id|status" strings, the shape queryIndex gives two columns.
        // Neither store order nor an unordered SELECT fixes the row order.
        QStringList memoryTasks, memoryRuns;
        for (const auto &t : store.tasks())
            memoryTasks << QStringLiteral("%1|%2").arg(t.id, t.status.text());
        for (const auto &r : f.stores->runs().runs())
            memoryRuns << QStringLiteral("%1|%2").arg(r.id, r.status.text());
        memoryTasks.sort();
        memoryRuns.sort();
        QStringList indexTasks = queryIndex(f.dbPath(), "SELECT id, status FROM tasks");
        QStringList indexRuns = queryIndex(f.dbPath(), "SELECT id, status FROM workflow_runs");
        indexTasks.sort();
        indexRuns.sort();
        QCOMPARE(indexTasks, memoryTasks);
        QCOMPARE(indexRuns, memoryRuns);
        for (const auto &t : store.tasks()) {
            QVERIFY2(!t.filePath.isEmpty(), qPrintable(t.id));
            // The status line is matched with a newline on each side, so only a whole "status:
            // <text>" front-matter line counts.
            QVERIFY2(readFile(t.filePath).contains(QStringLiteral("\nstatus: %1\n").arg(t.status.text())),
                qPrintable(t.id));
        }
        // The folder follows the workspace "Acme" and project "Launch" in lower case. For example,
        // run-main is read from acme/Projects/launch/main.md.
        const QString projectFolder = f.vaultPath + QStringLiteral("/acme/Projects/launch/");
        for (const auto &r : f.stores->runs().runs()) {
            const QString text = readFile(projectFolder + r.name + QStringLiteral(".md"));
            QVERIFY2(text.contains(QStringLiteral("\nstatus: %1\n").arg(r.status.text())), qPrintable(r.id));
        }
    }
};

QTEST_GUILESS_MAIN(TestStatusEngine)
#include "tst_statusengine.moc"
