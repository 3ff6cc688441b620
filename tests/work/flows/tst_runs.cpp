// Runs started from templates through the real stores over a vault and an index: what memory
// holds, what reached the index rows and the files, waking paused runs and finishing runs.

#include "StoreFixture.h"

#include "vault/FrontMatter.h"
#include "vault/RunFile.h"
#include "work/flows/AddFlowDialogModel.h"
#include "work/flows/RunCardModel.h"
#include "work/flows/RunStarter.h"

#include <QtTest>

using namespace tw;
using namespace tw::test;
using model::FlowRun;
using model::FlowTemplate;
using model::TemplateTask;

namespace {

using StatusMap = QMap<QString, QString>; // title -> status

// The id is made from the lower-cased title, "Draft" giving "ttask-draft", so titles must be
// unique within a template.
TemplateTask step(const QString &title, int order)
{
    TemplateTask t;
    t.id = QStringLiteral("ttask-%1").arg(title.toLower());
    t.title = title;
    t.order = order;
    return t;
}

// Draft (agent "writer", skill "outline" without required inputs), Review (a person), Publish.
FlowTemplate blogTemplate(const QString &id = QStringLiteral("tmpl-blog"))
{
    FlowTemplate t;
    t.id = id;
    t.workspaceId = QStringLiteral("ws-1");
    t.name = QStringLiteral("Blog");
    TemplateTask draft = step(QStringLiteral("Draft"), 0);
    draft.assigneeType = model::AssigneeKind::Agent;
    draft.agentId = QStringLiteral("writer");
    draft.skillId = QStringLiteral("outline");
    TemplateTask review = step(QStringLiteral("Review"), 1);
    review.assigneeType = model::AssigneeKind::Human;
    review.humanId = QStringLiteral("user-1");
    // workedExample finds Draft as task 0 and Publish as task 2, so the run follows each step's
    // order, not its place in this list.
    t.tasks = { step(QStringLiteral("Publish"), 2), draft, review }; // kept in any order
    t.createdAt = t.updatedAt = QStringLiteral("2025-01-01T00:00:00.000Z");
    return t;
}

// One step and no upstream templates: the upstream for the blog template in the upstream and wake
// tests.
FlowTemplate researchTemplate()
{
    FlowTemplate t;
    t.id = QStringLiteral("tmpl-research");
    t.workspaceId = QStringLiteral("ws-1");
    t.name = QStringLiteral("Research");
    t.tasks = { step(QStringLiteral("Collect"), 0) };
    t.createdAt = t.updatedAt = QStringLiteral("2025-01-01T00:00:00.000Z");
    return t;
}

// The name is the id. createdAt decides which of a template's runs counts as the latest in the
// project.
FlowRun existingRun(
    const QString &id, const QString &templateId, const QString &status, const QString &createdAt)
{
    FlowRun r;
    r.id = id;
    r.templateId = templateId;
    r.projectId = QStringLiteral("proj-1");
    r.name = id;
    r.status = model::FlowRunStatus::fromText(status);
    r.createdAt = r.updatedAt = createdAt;
    return r;
}

// Changes only the status; the store reacts by releasing waiting tasks and finishing or waking
// runs.
void setStatus(StoreFixture &f, const QString &taskId, model::TaskStatus status)
{
    stores::TaskChanges changes;
    changes.status = status;
    f.stores->tasks().updateTask(taskId, changes);
}

} // namespace

class TestRuns : public QObject {
    Q_OBJECT

    void fill(StoreFixture &f, const QList<FlowTemplate> &templates, const QList<FlowRun> &runs = {})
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
        model::Skill outline;
        outline.id = QStringLiteral("outline");
        outline.name = QStringLiteral("Outline");
        writer.skills = { outline };
        f.stores->agents().setPublicAgents({ writer });
        model::Agent a;
        a.id = QStringLiteral("writer");
        a.name = QStringLiteral("Writer");
        f.stores->agents().setAgents({ a });
        f.stores->templates().setTemplates(templates);
        f.stores->runs().setRuns(runs);
        // Given runs are written to the index as well, so the index rows and the store agree
        // before a test starts anything.
        for (const auto &r : runs)
            f.stores->index().upsertRun(r);
        QVERIFY(f.settle());
    }

    // Keyed by title, which is unique in these templates.
    static StatusMap statuses(StoreFixture &f, const QString &runId)
    {
        StatusMap out;
        for (const auto &t : f.stores->tasks().getTasksForRun(runId))
            out.insert(t.title, t.status.text());
        return out;
    }

    // The run's file as read back from the vault.
    static vault::FrontMatter runHeader(StoreFixture &f, const FlowRun &run)
    {
        // The run files live in the project's folder, named by vault::runFileName.
        const QString path = f.vaultPath + QStringLiteral("/acme/Projects/launch/") + vault::runFileName(run);
        return vault::readFrontMatter(readFile(path));
    }

private slots:

    void workedExample()
    {
        StoreFixture f;
        fill(f, { blogTemplate() });
        // The surrounding spaces are trimmed, so the run is named "Launch - Blog".
        const auto runId = flows::startRun(*f.stores,
            { QStringLiteral("tmpl-blog"), QStringLiteral("proj-1"), QStringLiteral("  Launch - Blog "),
                {} });
        QVERIFY(runId);
        const qint64 ms = f.clock.nowMs();
        // The run id comes from the pinned clock's milliseconds, and its tasks are
        // "task-<ms>-<index>".
        QCOMPARE(*runId, QStringLiteral("run-%1").arg(ms));

        // Memory: an active run; Draft in progress with its agent, the others chained in backlog.
        const FlowRun *run = f.stores->runs().findById(*runId);
        QVERIFY(run);
        QCOMPARE(run->name, QStringLiteral("Launch - Blog"));
        QCOMPARE(run->status, model::FlowRunStatus::Active);
        const QString t0 = QStringLiteral("task-%1-0").arg(ms), t1 = QStringLiteral("task-%1-1").arg(ms),
                      t2 = QStringLiteral("task-%1-2").arg(ms);
        QCOMPARE(run->taskIds, (QStringList { t0, t1, t2 }));
        QCOMPARE(statuses(f, *runId),
            (StatusMap { { "Draft", "in_progress" }, { "Review", "backlog" }, { "Publish", "backlog" } }));
        QCOMPARE(f.stores->tasks().findById(t0)->dependsOn, QStringList {});
        // The template steps list no dependencies, yet each task waits on the one before it.
        QCOMPARE(f.stores->tasks().findById(t1)->dependsOn, QStringList { t0 });
        QCOMPARE(f.stores->tasks().findById(t2)->dependsOn, QStringList { t1 });
        QCOMPARE(f.stores->tasks().findById(t0)->assigneeId, QStringLiteral("writer"));
        QCOMPARE(f.stores->tasks().findById(t1)->assigneeId, QStringLiteral("user-1"));
        // Draft has an agent, so it starts at once: the hooks are asked to run it, and the agent's
        // active task becomes Draft.
        QVERIFY(f.hooks.calls.contains(QStringLiteral("simulate writer %1").arg(t0)));
        QVERIFY(f.hooks.calls.contains(QStringLiteral("ensure %1").arg(t0)));
        QCOMPARE(f.stores->agents().agents().first().activeTaskId, t0);

        // Index rows and files read back.
        QVERIFY(f.settle());
        // depends_on_run_ids holds a JSON list, empty here.
        QCOMPARE(queryIndex(f.dbPath(), "SELECT id, status, depends_on_run_ids FROM workflow_runs"),
            QStringList { QStringLiteral("%1|active|[]").arg(*runId) });
        QStringList rows = queryIndex(f.dbPath(), "SELECT title, status FROM tasks ORDER BY title");
        QCOMPARE(rows, (QStringList { "Draft|in_progress", "Publish|backlog", "Review|backlog" }));
        const auto header = runHeader(f, *run);
        QCOMPARE(header.value(QStringLiteral("status")), QStringLiteral("active"));
        QCOMPARE(header.value(QStringLiteral("templateName")), QStringLiteral("Blog"));
        QCOMPARE(vault::parseJsonStringList(header.value(QStringLiteral("taskIds"))),
            (QStringList { t0, t1, t2 }));
        // Every task's own file carries its current status line.
        for (const auto &t : f.stores->tasks().tasks())
            QVERIFY2(readFile(t.filePath).contains(QStringLiteral("\nstatus: %1\n").arg(t.status.text())),
                qPrintable(t.title));
    }

    // The same template waiting for an upstream template, by what the project's runs of it are.
    void upstream_data()
    {
        // Each row gives the project's runs, the upstream ids the new run should record, the run's
        // status and Draft's status.
        QTest::addColumn<QList<FlowRun>>("runs");
        QTest::addColumn<QStringList>("expectedUpstream");
        QTest::addColumn<QString>("runStatus");
        QTest::addColumn<QString>("draftStatus");
        const QString jan = QStringLiteral("2025-01-01T00:00:00.000Z"),
                      feb = QStringLiteral("2025-02-01T00:00:00.000Z");
        QTest::newRow("latest upstream run active: paused, all backlog")
            << QList<FlowRun> { existingRun("run-r1", "tmpl-research", "active", jan) }
            << QStringList { "run-r1" } << "paused"
            << "backlog";
        QTest::newRow("upstream completed: active, ready task starts")
            << QList<FlowRun> { existingRun("run-r1", "tmpl-research", "completed", jan) }
            << QStringList { "run-r1" } << "active"
            << "in_progress";
        QTest::newRow("two runs of the upstream: the newer decides")
            << QList<FlowRun> { existingRun("run-old", "tmpl-research", "active", jan),
                   existingRun("run-new", "tmpl-research", "completed", feb) }
            << QStringList { "run-new" } << "active"
            << "in_progress";
        // Each dependency is satisfied by the absence of any run of it in the project.
        QTest::newRow("no run of the upstream in the project: starts at once")
            << QList<FlowRun> {} << QStringList {} << "active"
            << "in_progress";
    }
    void upstream()
    {
        QFETCH(QList<FlowRun>, runs);
        QFETCH(QStringList, expectedUpstream);
        QFETCH(QString, runStatus);
        QFETCH(QString, draftStatus);
        StoreFixture f;
        FlowTemplate blog = blogTemplate();
        // tmpl-unused has no run in any row, so it never appears in dependsOnRunIds.
        blog.flowDependsOnTemplateIds = { QStringLiteral("tmpl-research"), QStringLiteral("tmpl-unused") };
        fill(f, { blog, researchTemplate() }, runs);
        const auto runId
            = flows::startRun(*f.stores, { blog.id, QStringLiteral("proj-1"), QStringLiteral("Blog"), {} });
        QVERIFY(runId);
        const FlowRun *run = f.stores->runs().findById(*runId);
        QCOMPARE(run->dependsOnRunIds, expectedUpstream);
        QCOMPARE(run->status.text(), runStatus);
        QCOMPARE(statuses(f, *runId).value("Draft"), draftStatus);
        QCOMPARE(statuses(f, *runId).value("Publish"), QStringLiteral("backlog"));
        // The first task is handed to its agent only when it actually started; for example
        // "run-123" gives task "task-123-0".
        QCOMPARE(f.hooks.calls.contains(
                     QStringLiteral("ensure %1-0").arg(QString(*runId).replace("run-", "task-"))),
            draftStatus == QLatin1String("in_progress"));
        QVERIFY(f.settle());
        QCOMPARE(runHeader(f, *run).value(QStringLiteral("status")), runStatus);
    }

    // Completing the upstream run's last task wakes the paused run, whose first step starts;
    // the woken run finishes only when its own last task is completed, not when it is cancelled.
    void wakeAndFinish()
    {
        StoreFixture f;
        FlowTemplate blog = blogTemplate();
        blog.flowDependsOnTemplateIds = { QStringLiteral("tmpl-research") };
        fill(f, { blog, researchTemplate() });
        const auto upstreamId = flows::startRun(*f.stores,
            { QStringLiteral("tmpl-research"), QStringLiteral("proj-1"), QStringLiteral("Research"), {} });
        // Moves the clock on so the two runs get different ids, since run ids come from its
        // milliseconds.
        f.clock.pin(f.clock.nowMs() + 1000);
        const auto blogId
            = flows::startRun(*f.stores, { blog.id, QStringLiteral("proj-1"), QStringLiteral("Blog"), {} });
        QVERIFY(upstreamId && blogId);
        QCOMPARE(f.stores->runs().findById(*blogId)->status, model::FlowRunStatus::Paused);

        flows::RunCardModel card;
        card.setStores(f.stores.get());
        card.setRunId(*blogId);
        // The waiting text names the upstream template, and total counts all three tasks.
        QCOMPARE(card.waitingText(), QStringLiteral("Waiting on Research"));
        QCOMPARE(card.fromText(), QStringLiteral("From: Blog"));
        QCOMPARE(card.total(), 3);

        const QString collect = f.stores->runs().findById(*upstreamId)->taskIds.first();
        // Completing the upstream's only task completes that run, which wakes the blog run: it
        // becomes active and Draft starts.
        setStatus(f, collect, model::TaskStatus::Completed);
        QCOMPARE(f.stores->runs().findById(*upstreamId)->status, model::FlowRunStatus::Completed);
        QCOMPARE(f.stores->runs().findById(*blogId)->status, model::FlowRunStatus::Active);
        QCOMPARE(statuses(f, *blogId),
            (StatusMap { { "Draft", "in_progress" }, { "Review", "backlog" }, { "Publish", "backlog" } }));
        // Once the run is awake, the waiting text is empty.
        QCOMPARE(card.waitingText(), QString());

        const QStringList ids = f.stores->runs().findById(*blogId)->taskIds;
        setStatus(f, ids[0], model::TaskStatus::Completed);
        // Completing Draft moves Review to pending.
        QCOMPARE(statuses(f, *blogId).value("Review"), QStringLiteral("pending"));
        setStatus(f, ids[1], model::TaskStatus::Completed);
        setStatus(f, ids[2], model::TaskStatus::Cancelled);
        QCOMPARE(f.stores->runs().findById(*blogId)->status, model::FlowRunStatus::Active);
        // Two of three tasks are completed: 2 / 3 = 66.7, shown as 67; the cancelled task does not
        // count, so the run stays active and not done.
        QCOMPARE(card.progress(), 67);
        QVERIFY(!card.done());
        // Only when the last task is completed does the run finish, and the run file says so after
        // settle.
        setStatus(f, ids[2], model::TaskStatus::Completed);
        QCOMPARE(f.stores->runs().findById(*blogId)->status, model::FlowRunStatus::Completed);
        QVERIFY(card.done());
        QVERIFY(f.settle());
        QCOMPARE(runHeader(f, *f.stores->runs().findById(*blogId)).value(QStringLiteral("status")),
            QStringLiteral("completed"));
    }

    // Faults: a missing template starts nothing; an empty template gives an empty active run; a
    // template deleted later leaves its runs readable; steps waiting for each other are told.
    void faults()
    {
        StoreFixture f;
        FlowTemplate empty = researchTemplate();
        empty.id = QStringLiteral("tmpl-empty");
        empty.tasks.clear();
        FlowTemplate looped = researchTemplate();
        looped.id = QStringLiteral("tmpl-loop");
        looped.name = QStringLiteral("Loop");
        looped.tasks = { step(QStringLiteral("A"), 0), step(QStringLiteral("B"), 1) };
        looped.tasks[0].dependsOn = { looped.tasks[1].id };
        looped.tasks[1].dependsOn = { looped.tasks[0].id };
        fill(f, { blogTemplate(), empty, looped });

        // An unknown template starts nothing and returns no id.
        QVERIFY(!flows::startRun(
            *f.stores, { QStringLiteral("tmpl-gone"), QStringLiteral("proj-1"), QStringLiteral("X"), {} }));
        // A name of only spaces trims to empty and is refused.
        QVERIFY(!flows::startRun(
            *f.stores, { QStringLiteral("tmpl-blog"), QStringLiteral("proj-1"), QStringLiteral("  "), {} }));
        QVERIFY(f.stores->runs().runs().isEmpty());

        const auto emptyRun
            = flows::startRun(*f.stores, { empty.id, QStringLiteral("proj-1"), QStringLiteral("Empty"), {} });
        QVERIFY(emptyRun);
        // An empty template still gives a run, active and with no tasks.
        QCOMPARE(f.stores->runs().findById(*emptyRun)->status, model::FlowRunStatus::Active);
        QVERIFY(f.stores->tasks().getTasksForRun(*emptyRun).isEmpty());

        flows::AddFlowDialogModel dialog;
        dialog.setStores(f.stores.get());
        dialog.setProjectId(QStringLiteral("proj-1"));
        dialog.choose(looped.id);
        // Choosing a template checks its steps, reports their positions and proposes the name
        // "<project> - <template>".
        QCOMPARE(dialog.problems(), QStringList { QStringLiteral("Steps 1, 2 wait for each other.") });
        QCOMPARE(dialog.name(), QStringLiteral("Launch - Loop"));

        // A later time, so this run's id differs from emptyRun's.
        f.clock.pin(f.clock.nowMs() + 1000);
        dialog.choose(QStringLiteral("tmpl-blog"));
        const QString blogRun = dialog.add();
        QVERIFY(!blogRun.isEmpty());
        // Deleting the template after the run started leaves the run and its tasks in place.
        f.stores->templates().deleteTemplate(QStringLiteral("tmpl-blog"));
        flows::RunCardModel card;
        card.setStores(f.stores.get());
        card.setRunId(blogRun);
        QVERIFY(card.found());
        // With the template gone the card has no "From" text, yet it still counts three tasks.
        QCOMPARE(card.fromText(), QString());
        QCOMPARE(card.total(), 3);
        setStatus(f, f.stores->runs().findById(blogRun)->taskIds[0], model::TaskStatus::Completed);
        QVERIFY(f.settle());
        const auto header = runHeader(f, *f.stores->runs().findById(blogRun));
        // The run file falls back to the template id as templateName.
        QCOMPARE(header.value(QStringLiteral("templateName")), QStringLiteral("tmpl-blog"));
        QCOMPARE(statuses(f, blogRun).value("Review"), QStringLiteral("pending"));
    }
};

// No GUI application: the models are exercised without any window.
QTEST_GUILESS_MAIN(TestRuns)
#include "tst_runs.moc"
