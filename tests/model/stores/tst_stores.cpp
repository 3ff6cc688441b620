// The stores' operations other than the status engine: template task numbering, where files
// go, workspace choice, notifications, the removal cascade and the write-through rules.

#include "StoreFixture.h"

#include "model/stores/AreaListModel.h"
#include "model/stores/ChangeBatch.h"
#include "model/stores/NotificationListModel.h"
#include "model/stores/ProjectListModel.h"
#include "model/stores/RunListModel.h"
#include "model/stores/TaskListModel.h"
#include "model/stores/TemplateListModel.h"
#include "vault/FrontMatter.h"
#include "vault/ProjectFile.h"

#include <QAbstractItemModelTester>
#include <QFileInfo>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QtTest>

using namespace tw;
using namespace tw::test;

// TaskChanges becomes a QTest data column in changeSignalsCarryTheFields.
Q_DECLARE_METATYPE(tw::stores::TaskChanges)

namespace {

model::Workspace workspace(const QString &id, const QString &name)
{
    model::Workspace w;
    w.id = id;
    w.name = name;
    return w;
}

model::TemplateTask templateTask(const QString &id, int order)
{
    model::TemplateTask t;
    t.id = id;
    t.title = QStringLiteral("Step %1").arg(id);
    t.order = order;
    return t;
}

model::Task task(const QString &id, const QString &runId, int order = 0)
{
    model::Task t;
    t.id = id;
    t.workflowRunId = runId;
    t.title = QStringLiteral("Task %1").arg(id);
    t.status = model::TaskStatus::Pending;
    t.order = order;
    // Every helper task shares this old timestamp, so a test can see whether a save stamped a new
    // one.
    t.createdAt = t.updatedAt = QStringLiteral("2025-01-01T00:00:00.000Z");
    return t;
}

model::FlowRun run(const QString &id, const QString &projectId)
{
    model::FlowRun r;
    r.id = id;
    r.projectId = projectId;
    r.templateId = QStringLiteral("tmpl-1");
    // Runs get no status or timestamps here. Their file name follows this "Sprint <id>" name.
    r.name = QStringLiteral("Sprint %1").arg(id);
    return r;
}

model::Project project(const QString &id, const QString &workspaceId, const QString &name)
{
    model::Project p;
    p.id = id;
    p.workspaceId = workspaceId;
    p.name = name;
    return p;
}

// Listing "id=order" in list order checks both the position of each task and its order field.
QStringList orders(const model::FlowTemplate &t)
{
    QStringList out;
    for (const auto &task : t.tasks)
        out << QStringLiteral("%1=%2").arg(task.id).arg(task.order);
    return out;
}

} // namespace

class TestStores : public QObject {
    Q_OBJECT

private:
    // A workspace "Acme" made active, with template tmpl-1 holding tasks a, b, c (orders 0-2).
    void fillTemplate(StoreFixture &f)
    {
        // The template is added only after the workspace exists. Its flow file then lands under
        // acme/Flows/launch-plan.md.
        f.stores->workspaces().setWorkspaces({ workspace("ws-1", "Acme") });
        model::FlowTemplate t;
        t.id = QStringLiteral("tmpl-1");
        t.workspaceId = QStringLiteral("ws-1");
        t.name = QStringLiteral("Launch Plan");
        t.tasks = { templateTask("a", 0), templateTask("b", 1), templateTask("c", 2) };
        f.stores->templates().addTemplate(t);
    }

private slots:

    // A view model that follows another set of stores hears nothing more from the first: every
    // store's signals are cut, not only those of the Stores object itself.
    void disconnectReceiverCutsEveryStore()
    {
        // Passing false leaves the index closed, as indexClosed_changesMemoryOnly checks. Only
        // signals are observed here.
        StoreFixture f(false);
        QObject receiver;
        int heard = 0;
        const auto count = [&heard] { ++heard; };
        // The four connections reach the task store, the project store, the workspace store and
        // DocsVersion, so each one must be cut.
        QObject::connect(&f.stores->tasks(), &StoreBase::changed, &receiver, count);
        QObject::connect(&f.stores->projects(), &StoreBase::changed, &receiver, count);
        QObject::connect(&f.stores->workspaces(), &WorkspaceStore::activeWorkspaceChanged, &receiver, count);
        QObject::connect(&f.stores->docsVersion(), &DocsVersion::versionChanged, &receiver, count);
        // All triggers below fire after the disconnect. Any one still connected would raise the
        // count.
        f.stores->disconnectReceiver(&receiver);
        f.stores->tasks().setTasks({});
        f.stores->projects().setProjects({});
        f.stores->workspaces().setActiveWorkspace(
            workspace(QStringLiteral("ws-other"), QStringLiteral("Other")));
        f.stores->docsVersion().bump();
        QCOMPARE(heard, 0);
    }

    void removeTemplateTask_renumbersFromZero_data()
    {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QStringList>("expected");
        // Whichever task goes, the rest are numbered again from 0 with no gap.
        QTest::newRow("first") << "a" << QStringList { "b=0", "c=1" };
        QTest::newRow("middle") << "b" << QStringList { "a=0", "c=1" };
        QTest::newRow("last") << "c" << QStringList { "a=0", "b=1" };
        // An unknown id leaves the orders as they were.
        QTest::newRow("unknown changes nothing") << "zz" << QStringList { "a=0", "b=1", "c=2" };
        // A list read from a file in another order is numbered as shown, by order: a before c.
        QTest::newRow("list out of order") << "b" << QStringList { "a=0", "c=1" };
    }
    void removeTemplateTask_renumbersFromZero()
    {
        QFETCH(QString, removed);
        QFETCH(QStringList, expected);
        StoreFixture f;
        fillTemplate(f);
        // Only the out-of-order row replaces the list with c, b, a, keeping their orders 2, 1, 0.
        if (QByteArray(QTest::currentDataTag()) == "list out of order") {
            model::TemplateTask a = templateTask("a", 0), b = templateTask("b", 1), c = templateTask("c", 2);
            stores::TemplateChanges shuffled;
            shuffled.tasks = QList<model::TemplateTask> { c, b, a };
            f.stores->templates().updateTemplate("tmpl-1", shuffled);
        }
        // Removing b from the shuffled list gives a=0, c=1. The survivors are sorted by order
        // before renumbering, not kept in the c-then-a list order.
        f.stores->templates().removeTemplateTask("tmpl-1", removed);
        QCOMPARE(orders(*f.stores->templates().findById("tmpl-1")), expected);
        QVERIFY(f.settle());
        // The index row and the flow file hold the renumbered list.
        const QString tasksJson = queryIndex(f.dbPath(), "SELECT tasks FROM templates").value(0);
        QCOMPARE(tasksJson.count(QStringLiteral("\"order\"")), expected.size());
        const QString file = readFile(f.vaultPath + "/acme/Flows/launch-plan.md");
        // The flow file has one "### " heading per task.
        QCOMPARE(file.count(QStringLiteral("\n### ")), expected.size());
    }

    void reorderTemplateTask_data()
    {
        QTest::addColumn<QString>("taskId");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("touched");
        // Moving the first task up or the last one down is a no-op: no signal and no new
        // updatedAt.
        QTest::newRow("first up: nothing") << "a"
                                           << "up" << QStringList { "a=0", "b=1", "c=2" } << false;
        QTest::newRow("last down: nothing") << "c"
                                            << "down" << QStringList { "a=0", "b=1", "c=2" } << false;
        // A move swaps the order values of neighbours. The list itself keeps a, b, c.
        QTest::newRow("first down swaps orders") << "a"
                                                 << "down" << QStringList { "a=1", "b=0", "c=2" } << true;
        QTest::newRow("last up swaps orders") << "c"
                                              << "up" << QStringList { "a=0", "b=2", "c=1" } << true;
        // A direction other than up or down changes nothing.
        QTest::newRow("unknown direction") << "b"
                                           << "left" << QStringList { "a=0", "b=1", "c=2" } << false;
    }
    void reorderTemplateTask()
    {
        QFETCH(QString, taskId);
        QFETCH(QString, direction);
        QFETCH(QStringList, expected);
        QFETCH(bool, touched);
        StoreFixture f;
        fillTemplate(f);
        // The pin comes after the template was added, so updatedAt equals nowIso only if this
        // reorder stamped it.
        f.clock.pin(1'760'000'000'000);
        QSignalSpy spy(&f.stores->templates(), &TemplateStore::templateChanged);
        f.stores->templates().reorderTemplateTask("tmpl-1", taskId, direction);
        const auto *t = f.stores->templates().findById("tmpl-1");
        QCOMPARE(orders(*t), expected);
        QCOMPARE(spy.size(), touched ? 1 : 0);
        QCOMPARE(t->updatedAt == f.clock.nowIso(), touched);
    }

    void reorderTemplateTask_keepsTheListSortedByFormerOrder()
    {
        StoreFixture f;
        fillTemplate(f);
        // The first call gives b=2, c=1. Sorted by order, b is then last, so the second "down" is
        // a no-op.
        f.stores->templates().reorderTemplateTask("tmpl-1", "b", "down");
        f.stores->templates().reorderTemplateTask("tmpl-1", "b", "down"); // b is now last: nothing
        QCOMPARE(orders(*f.stores->templates().findById("tmpl-1")), (QStringList { "a=0", "b=2", "c=1" }));
        f.stores->templates().reorderTemplateTask("tmpl-1", "a", "down");
        // Sorted by order first (a, c, b), then a swaps with c.
        QCOMPARE(orders(*f.stores->templates().findById("tmpl-1")), (QStringList { "a=1", "c=0", "b=2" }));
    }

    void updateTemplate_renameMovesTheFlowFile()
    {
        StoreFixture f;
        fillTemplate(f);
        // Writes finish only at settle, so the file is checked after it.
        QVERIFY(f.settle());
        QVERIFY(QFile::exists(f.vaultPath + "/acme/Flows/launch-plan.md"));
        TemplateChanges changes;
        changes.name = QStringLiteral("Launch Plan v2");
        // Renaming moves the file to the new name's slug, launch-plan-v2.md, removes the old file,
        // and updates the index row.
        f.stores->templates().updateTemplate("tmpl-1", changes);
        QVERIFY(f.settle());
        QVERIFY(!QFile::exists(f.vaultPath + "/acme/Flows/launch-plan.md"));
        QVERIFY(readFile(f.vaultPath + "/acme/Flows/launch-plan-v2.md").contains("\nname: Launch Plan v2\n"));
        QCOMPARE(queryIndex(f.dbPath(), "SELECT name FROM templates"), QStringList { "Launch Plan v2" });

        // Deleting removes both the file and the index row.
        f.stores->templates().deleteTemplate("tmpl-1");
        QVERIFY(f.settle());
        QVERIFY(!QFile::exists(f.vaultPath + "/acme/Flows/launch-plan-v2.md"));
        QCOMPARE(queryIndex(f.dbPath(), "SELECT count(*) FROM templates"), QStringList { "0" });
    }

    void taskFile_placement_data()
    {
        QTest::addColumn<QString>("runId");
        QTest::addColumn<QString>("expectedFolder");
        // A run's task goes under its project's tasks folder in that project's workspace, here
        // Acme.
        QTest::newRow("task of a project's run") << "run-1"
                                                 << "/acme/Projects/launch/tasks/";
        // A personal task, and a task whose run does not exist, both go to the active workspace's
        // Tasks folder, Beta Team's here.
        QTest::newRow("personal task: active workspace's Tasks") << ""
                                                                 << "/beta-team/Tasks/";
        QTest::newRow("task of a missing run") << "run-gone"
                                               << "/beta-team/Tasks/";
    }
    void taskFile_placement()
    {
        QFETCH(QString, runId);
        QFETCH(QString, expectedFolder);
        StoreFixture f;
        // The remembered id is set before the list arrives, so ws-2 becomes active.
        f.prefs.setValue("active_workspace_id", "ws-2");
        f.stores->workspaces().setWorkspaces({ workspace("ws-1", "Acme"), workspace("ws-2", "Beta Team") });
        f.stores->projects().setProjects({ project("proj-1", "ws-1", "Launch") });
        f.stores->runs().setRuns({ run("run-1", "proj-1") });
        model::Task t = task("task-9", runId);
        // Only the empty run id is personal. The missing-run task is not personal, yet it lands in
        // the same folder.
        t.isPersonal = runId.isEmpty();
        // The "!" is dropped from the file name, which is "<id>-<slug of title>.md".
        t.title = QStringLiteral("Write the brief!");
        f.stores->tasks().addTask(t);
        QVERIFY(f.settle());
        const QString path = f.vaultPath + expectedFolder + "task-9-write-the-brief.md";
        QVERIFY2(readFile(path).contains("\nid: task-9\n"), qPrintable(path));
        // The path written is remembered in memory and in the index, without a new updatedAt.
        QCOMPARE(f.stores->tasks().findById("task-9")->filePath, path);
        QCOMPARE(f.stores->tasks().findById("task-9")->updatedAt, t.updatedAt);
        QCOMPARE(queryIndex(f.dbPath(), "SELECT file_path FROM tasks"), QStringList { path });
    }

    void taskFile_nothingWithoutActiveWorkspaceOrVault()
    {
        StoreFixture f;
        // task-1 is added before any workspace exists, and task-2 after the vault path is cleared.
        // Neither has a place for a file.
        f.stores->tasks().addTask(task("task-1", ""));
        f.stores->vault().setVaultPath(QString()); // no vault: nothing either
        f.stores->workspaces().setWorkspaces({ workspace("ws-1", "Acme") });
        f.stores->tasks().addTask(task("task-2", ""));
        QVERIFY(f.settle());
        QVERIFY(f.stores->tasks().findById("task-1")->filePath.isEmpty());
        QVERIFY(f.stores->tasks().findById("task-2")->filePath.isEmpty());
        // Both tasks still reach the index, because only the file write depends on the workspace
        // and the vault.
        QCOMPARE(
            queryIndex(f.dbPath(), "SELECT id FROM tasks ORDER BY id"), (QStringList { "task-1", "task-2" }));
    }

    void setWorkspaces_choosesActive_data()
    {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("expected");
        // A remembered id that is still listed wins. One that is gone, or none at all, falls back
        // to the first listed workspace.
        QTest::newRow("remembered and listed") << "ws-2" << QStringList { "ws-1", "ws-2" } << "ws-2";
        QTest::newRow("remembered but gone: first") << "ws-9" << QStringList { "ws-1", "ws-2" } << "ws-1";
        QTest::newRow("nothing remembered: first") << "" << QStringList { "ws-3" } << "ws-3";
        // An empty list gives no active workspace.
        QTest::newRow("empty list: none") << "ws-1" << QStringList {} << "";
    }
    void setWorkspaces_choosesActive()
    {
        QFETCH(QString, remembered);
        QFETCH(QStringList, listed);
        QFETCH(QString, expected);
        StoreFixture f(false);
        f.prefs.setValue("active_workspace_id", remembered);
        QList<model::Workspace> list;
        for (const auto &id : listed)
            list << workspace(id, "Team " + id);
        f.stores->workspaces().setWorkspaces(list);
        QCOMPARE(f.stores->workspaces().activeWorkspaceId(), expected);
        // A chosen workspace is written back to the preferences. With none chosen, the remembered
        // value is left unchanged.
        QCOMPARE(f.prefs.value("active_workspace_id"), expected.isEmpty() ? remembered : expected);
    }

    void workspaceMembers()
    {
        StoreFixture f(false);
        WorkspaceStore &ws = f.stores->workspaces();
        ws.setWorkspaces({ workspace("ws-1", "Acme"), workspace("ws-2", "Beta") });
        // u1 belongs to both workspaces and u2 only to ws-1, and only u1 has a user entry.
        ws.setMembers({ { "u1", "ws-1", model::WorkspaceRole::Owner, "" },
                          { "u2", "ws-1", model::WorkspaceRole::Member, "" },
                          { "u1", "ws-2", model::WorkspaceRole::Admin, "" } },
            { model::makeWorkspaceUser("u1", "Ada Lovelace", "ada@example.com") });
        const auto members = ws.getMembersForWorkspace("ws-1");
        QCOMPARE(members.size(), 1); // u2 has no user entry
        QCOMPARE(members[0].user.name, QStringLiteral("Ada Lovelace"));
        // Switching the active workspace clears the member and user lists and remembers the new
        // id.
        ws.setActiveWorkspace(workspace("ws-2", "Beta"));
        QVERIFY(ws.members().isEmpty());
        QVERIFY(ws.users().isEmpty());
        QCOMPARE(f.prefs.value("active_workspace_id"), QStringLiteral("ws-2"));
        // Adding a workspace makes it active.
        ws.addWorkspace(workspace("ws-3", "Gamma"));
        QCOMPARE(ws.activeWorkspaceId(), QStringLiteral("ws-3"));
        QCOMPARE(ws.workspaces().size(), 3);
    }

    void notifications()
    {
        StoreFixture f(false);
        NotificationStore &n = f.stores->notifications();
        model::Notification first { "n-1", "Daily briefing ready", "", {}, false, "" };
        // Both notifications start unread. The second carries a task id.
        model::Notification second { "n-2", "Ada mentioned you", "", QString("task-1"), false, "" };
        n.addNotification(first);
        n.addNotification(second);
        first.title = QStringLiteral("a second copy");
        // A second add with an existing id is ignored. The count stays 2, and the first title
        // survives, as checked below.
        n.addNotification(first);
        QCOMPARE(n.notifications().size(), 2);
        QCOMPARE(n.notifications()[0].id, QStringLiteral("n-2")); // newest first
        QCOMPARE(n.notifications()[1].title, QStringLiteral("Daily briefing ready"));
        QCOMPARE(n.unreadCount(), 2);
        // markRead lowers the unread count by one for that id, and markAllRead brings it to zero.
        n.markRead("n-1");
        QCOMPARE(n.unreadCount(), 1);
        n.markAllRead();
        QCOMPARE(n.unreadCount(), 0);
    }

    void vaultStore_preferences()
    {
        {
            StoreFixture f(false);
            // Without the stored flag, a new VaultStore starts out not set up.
            f.prefs.remove("vault_setup_complete");
            VaultStore fresh(f.prefs);
            QVERIFY(!fresh.isSetupComplete());
            fresh.setVaultPath("/home/x/Vault");
            fresh.completeSetup();
            // The setup flag is stored as the text "true".
            QCOMPARE(f.prefs.value("vault_setup_complete"), QStringLiteral("true"));
            // A second VaultStore over the same preferences reads both the path and the flag back.
            VaultStore reread(f.prefs);
            QCOMPARE(reread.vaultPath(), std::optional<QString>("/home/x/Vault"));
            QVERIFY(reread.isSetupComplete());
        }
    }

    void docsVersion()
    {
        DocsVersion v;
        QSignalSpy spy(&v, &DocsVersion::versionChanged);
        // A new DocsVersion gives version 2 after two bumps, with one signal per bump.
        v.bump();
        v.bump();
        QCOMPARE(v.version(), 2);
        QCOMPARE(spy.size(), 2);
    }

    void patchFromDisk_keepsTheFilesTime()
    {
        StoreFixture f;
        f.stores->tasks().setTasks({ task("t1", "run-1") });
        f.stores->runs().setRuns({ run("run-1", "proj-1") });
        TaskChanges c;
        c.title = QStringLiteral("Edited elsewhere");
        c.updatedAt = QStringLiteral("2025-02-02T02:02:02.000Z");
        // patchFromDisk takes updatedAt from the changes instead of the clock. Memory and the
        // index keep the file's time.
        f.stores->tasks().patchFromDisk("t1", c);
        RunChanges rc;
        rc.status = model::FlowRunStatus::Cancelled;
        rc.updatedAt = QStringLiteral("2025-03-03T03:03:03.000Z");
        f.stores->runs().patchFromDisk("run-1", rc);
        QCOMPARE(f.stores->tasks().findById("t1")->updatedAt, *c.updatedAt);
        QVERIFY(f.settle());
        QCOMPARE(queryIndex(f.dbPath(), "SELECT title, updated_at FROM tasks"),
            QStringList { "Edited elsewhere|2025-02-02T02:02:02.000Z" });
        // The run follows the same rule: its status and given time reach the index unchanged.
        QCOMPARE(queryIndex(f.dbPath(), "SELECT status, updated_at FROM workflow_runs"),
            QStringList { "cancelled|2025-03-03T03:03:03.000Z" });
    }

    // A task file edited to hold a status and a priority this version does not know: the task
    // is treated as backlog / medium, is not released by the status engine, and the next save
    // (a title change) writes both texts back unchanged to the file and the index.
    void unknownStatusAndPriorityKeptThroughSaves()
    {
        StoreFixture f;
        f.stores->workspaces().setWorkspaces({ workspace("ws-1", "Acme") });
        f.stores->projects().setProjects({ project("proj-1", "ws-1", "Launch") });
        f.stores->runs().setRuns({ run("run-1", "proj-1") });
        model::Task first = task("t1", "run-1", 0);
        model::Task second = task("t2", "run-1", 1);
        second.dependsOn = QStringList { "t1" };
        f.stores->tasks().setTasks({ first, second });
        TaskChanges edited;
        // "blocked" and "p0" are texts that fromText does not know.
        edited.status = model::TaskStatus::fromText("blocked");
        edited.priority = model::TaskPriority::fromText("p0");
        edited.updatedAt = QStringLiteral("2025-02-02T02:02:02.000Z");
        f.stores->tasks().patchFromDisk("t2", edited);

        const model::Task *kept = f.stores->tasks().findById("t2");
        // value() falls back to Backlog, yet the status does not equal Backlog because the unknown
        // text is kept. The label shows that text.
        QCOMPARE(kept->status.value(), model::TaskStatus::Backlog);
        QVERIFY(kept->status != model::TaskStatus::Backlog);
        QCOMPARE(model::taskStatusLabel(kept->status), "blocked");

        TaskChanges done;
        done.status = model::TaskStatus::Completed;
        // Completing t1 would release a real backlog dependant. t2 is expected to keep "blocked"
        // after this.
        f.stores->tasks().updateTask("t1", done);
        TaskChanges renamed;
        renamed.title = QStringLiteral("Renamed");
        // A title-only save writes the status and priority texts back exactly as they were read.
        f.stores->tasks().updateTask("t2", renamed);
        QVERIFY(f.settle());

        QCOMPARE(f.stores->tasks().findById("t2")->status.text(), "blocked");
        QCOMPARE(queryIndex(f.dbPath(), "SELECT status, priority FROM tasks WHERE id = 't2'"),
            QStringList { "blocked|p0" });
        const QString text = readFile(f.stores->tasks().findById("t2")->filePath);
        QVERIFY2(text.contains("\nstatus: blocked\n") && text.contains("\npriority: p0\n"), qPrintable(text));
    }

    void projectRemovalCascade()
    {
        StoreFixture f;
        f.stores->workspaces().setWorkspaces({ workspace("ws-1", "Acme") });
        // Projects and runs are upserted into the index directly and tasks go in through addTask.
        // The queries after the cascade expect proj-1's rows gone from all three tables.
        for (const auto &p : { project("proj-1", "ws-1", "Launch"), project("proj-2", "ws-1", "Other") }) {
            f.stores->projects().addProject(p);
            f.stores->index().upsertProject(p);
        }
        for (const auto &r : { run("run-1", "proj-1"), run("run-2", "proj-1"), run("run-3", "proj-2") }) {
            f.stores->runs().addRun(r);
            f.stores->index().upsertRun(r);
        }
        for (const auto &t : { task("t1", "run-1"), task("t2", "run-2"), task("t3", "run-3") })
            f.stores->tasks().addTask(t);
        QVERIFY(f.settle());

        // Removing proj-1 takes run-1 and run-2, and their tasks t1 and t2, from memory and the
        // index. proj-2, run-3 and t3 remain.
        f.stores->removeProjectCascade("proj-1");
        QCOMPARE(f.stores->projects().projects().size(), 1);
        QCOMPARE(f.stores->runs().runs().size(), 1);
        QCOMPARE(f.stores->tasks().tasks().size(), 1);
        QVERIFY(f.stores->tasks().findById("t3"));
        QVERIFY(f.settle());
        QCOMPARE(queryIndex(f.dbPath(), "SELECT id FROM projects"), QStringList { "proj-2" });
        QCOMPARE(queryIndex(f.dbPath(), "SELECT id FROM workflow_runs"), QStringList { "run-3" });
        QCOMPARE(queryIndex(f.dbPath(), "SELECT id FROM tasks"), QStringList { "t3" });
    }

    // Removing the tasks of some runs keeps every lookup right for the rest: by id (the first
    // of a duplicated id, even when the removed one came first) and by run, in store order.
    void removingRunsKeepsTheLookups_data()
    {
        // An entry "b@r2" means a task with id b in run r2.
        QTest::addColumn<QStringList>("tasks"); // "id@run"
        QTest::addColumn<QStringList>("removedRuns");
        QTest::addColumn<QStringList>("left"); // "id@run", in store order
        QTest::newRow("runs in the middle")
            << QStringList { "a@r1", "b@r2", "c@r3", "d@r2", "e@r1", "f@r4" } << QStringList { "r2", "r3" }
            << QStringList { "a@r1", "e@r1", "f@r4" };
        QTest::newRow("first and last")
            << QStringList { "a@r1", "b@r2", "c@r3" } << QStringList { "r1", "r3" } << QStringList { "b@r2" };
        QTest::newRow("unknown run") << QStringList { "a@r1" } << QStringList { "r9" }
                                     << QStringList { "a@r1" };
        // The id x appears in r1 and then in r2. Removing r1 drops the first x, and findById must
        // then return the r2 copy.
        QTest::newRow("duplicate id, first removed") << QStringList { "x@r1", "y@r2",
            "x@r2" } << QStringList { "r1" } << QStringList { "y@r2", "x@r2" };
        QTest::newRow("everything") << QStringList { "a@r1", "b@r1" } << QStringList { "r1" }
                                    << QStringList {};
    }
    void removingRunsKeepsTheLookups()
    {
        QFETCH(QStringList, tasks);
        QFETCH(QStringList, removedRuns);
        QFETCH(QStringList, left);
        StoreFixture f(false);
        QList<model::Task> records;
        for (const QString &entry : tasks)
            records << task(entry.section('@', 0, 0), entry.section('@', 1), int(records.size()));
        f.stores->tasks().setTasks(records);
        f.stores->tasks().deleteTasksForRuns(removedRuns);

        QStringList found;
        for (const auto &t : f.stores->tasks().tasks()) {
            found << t.id + '@' + t.workflowRunId;
            // Every surviving id still resolves to a record with that id.
            const model::Task *byId = f.stores->tasks().findById(t.id);
            QVERIFY(byId);
            QCOMPARE(byId->id, t.id);
        }
        QCOMPARE(found, left);
        // Runs that were removed are queried too and must return empty lists.
        for (const QString &entry : tasks) {
            const QString runId = entry.section('@', 1);
            QStringList inRun;
            for (const auto &t : f.stores->tasks().getTasksForRun(runId))
                inRun << t.id + '@' + t.workflowRunId;
            QStringList expected;
            for (const QString &l : left)
                if (l.section('@', 1) == runId)
                    expected << l;
            QCOMPARE(inRun, expected);
        }
        // Later additions land at the end and are found.
        f.stores->tasks().addTask(task("z", "r1", 99));
        QCOMPARE(f.stores->tasks().findById("z")->workflowRunId, "r1");
        QCOMPARE(f.stores->tasks().getTasksForRun("r1").last().id, "z");
    }

    void indexClosed_changesMemoryOnly()
    {
        StoreFixture f(false);
        // With the index closed, all store changes stay in memory.
        QVERIFY(!f.session.isIndexOpen());
        f.stores->workspaces().setWorkspaces({ workspace("ws-1", "Acme") });
        model::Area area;
        area.id = QStringLiteral("area-1");
        area.workspaceId = QStringLiteral("ws-1");
        area.name = QStringLiteral("Growth");
        f.stores->projects().addArea(area);
        f.stores->tasks().addTask(task("t1", ""));
        // The area queues no write at all. At most one write is pending, for the task file.
        QCOMPARE(f.stores->pendingWrites().count() <= 1, true); // only the task file
        QVERIFY(f.settle());
        QCOMPARE(f.stores->projects().areas().size(), 1);
        // The index database file is never created.
        QVERIFY(!QFile::exists(f.dbPath()));
        // The file is still written.
        QVERIFY(QFile::exists(f.vaultPath + "/acme/Tasks/t1-task-t1.md"));
    }

    void runSummaryDoc()
    {
        StoreFixture f;
        f.stores->workspaces().setWorkspaces({ workspace("ws-1", "Acme") });
        f.stores->projects().setProjects({ project("proj-1", "ws-1", "Launch") });
        model::FlowRun r = run("run-1", "proj-1");
        r.name = QStringLiteral("Q3 Push");
        f.stores->runs().setRuns({ r });
        // Subtask t2 has output padded with spaces, so the summary must trim it.
        model::Task sub = task("t2", "run-1", 1);
        sub.parentTaskId = QStringLiteral("t1");
        sub.output = QStringLiteral("  Sub result  ");
        f.stores->tasks().setTasks({ task("t1", "run-1", 0), sub, task("t3", "run-1", 2) });

        TaskChanges blank;
        blank.output = QStringLiteral("  ");
        f.stores->tasks().updateTask("t3", blank); // blank output: not collected
        TaskChanges c;
        c.output = QStringLiteral("\nFirst result\n");
        // A task's output change rewrites the run's summary doc, named from the project and run
        // slugs, launch-q3-push.md.
        f.stores->tasks().updateTask("t1", c);
        QVERIFY(f.settle());
        const QString path = f.vaultPath + "/acme/Docs/launch-q3-push.md";
        const QString text = readFile(path);
        QVERIFY2(text.contains("\ntitle: Launch - Q3 Push\n"), qPrintable(text));
        QVERIFY(text.contains("\nprojectId: proj-1\nworkspaceId: ws-1\n---\n"));
        // The summary has one "# <title>" section per task with output, in order and separated by
        // "---". "\nFirst result\n" and "  Sub result  " appear trimmed, and t3's blank output is
        // left out.
        QVERIFY(text.endsWith("\n# Task t1\n\nFirst result\n\n---\n\n# Task t2\n\nSub result"));
        // The doc is also indexed with its path, its project and the title "Launch - Q3 Push".
        QCOMPARE(queryIndex(f.dbPath(), "SELECT file_path, project_id, title FROM docs"),
            QStringList { path + "|proj-1|Launch - Q3 Push" });

        // A rewrite keeps the first creation time.
        const QString created = vault::readFrontMatter(text).value("createdAt");
        // A new instant makes the rewrite's updatedAt differ from the first write while createdAt
        // stays.
        f.clock.pin(1'770'000'000'000);
        c.output = QStringLiteral("Second");
        f.stores->tasks().updateTask("t1", c);
        QVERIFY(f.settle());
        const auto header = vault::readFrontMatter(readFile(path));
        QCOMPARE(header.value("createdAt"), created);
        QCOMPARE(header.value("updatedAt"), f.clock.nowIso());
    }

    void renameProjectMovesItsFolderBeforeLaterWrites()
    {
        StoreFixture f;
        f.stores->workspaces().setWorkspaces({ workspace("ws-1", "Acme") });
        f.stores->projects().setProjects({ project("proj-1", "ws-1", "Launch") });
        f.stores->runs().setRuns({ run("run-1", "proj-1") });
        f.stores->tasks().setTasks({ task("t1", "run-1") });
        const QString acme = f.vaultPath + "/acme";
        const QString projects = acme + "/Projects";
        // The project file is written at the old folder first, so the rename has a folder to move.
        QVERIFY(
            vault::createProjectFile(acme, project("proj-1", "ws-1", "Launch"), {}, f.clock.nowIso()).ok());

        // The rename and the task's file (which goes beside the renamed project) are started
        // back to back: one worker runs them in that order, so the task lands in the moved folder.
        f.stores->renameProject("proj-1", "Big Launch");
        TaskChanges c;
        c.title = QStringLiteral("Renamed task");
        f.stores->tasks().updateTask("t1", c);
        QVERIFY(f.settle());

        QCOMPARE(f.stores->projects().findProject("proj-1")->name, QString("Big Launch"));
        QVERIFY(!QFileInfo::exists(projects + "/launch"));
        QVERIFY(readFile(projects + "/big-launch/big-launch.md").contains("Big Launch"));
        QCOMPARE(f.stores->tasks().findById("t1")->filePath.section('/', 0, -3), projects + "/big-launch");
        QVERIFY(QFileInfo::exists(f.stores->tasks().findById("t1")->filePath));
        QCOMPARE(queryIndex(f.dbPath(), "SELECT name FROM projects"), QStringList { "Big Launch" });

        // A project that is not there: nothing is renamed, nothing is written.
        f.stores->renameProject("proj-gone", "Ghost");
        QVERIFY(f.settle());
        // A rename of an unknown project creates no folder.
        QVERIFY(!QFileInfo::exists(projects + "/ghost"));
    }

    void changeSignalsCarryTheFields_data()
    {
        QTest::addColumn<TaskChanges>("changes");
        QTest::addColumn<TaskFields>("expected");
        TaskChanges title;
        title.title = QStringLiteral("New title");
        // A title change reports Title plus UpdatedAt.
        QTest::newRow("title") << title << (TaskField::Title | TaskField::UpdatedAt);
        TaskChanges cleared;
        // emplace sets output to an empty string. Clearing a field still counts as a change.
        cleared.output.emplace();
        cleared.dueDate = QStringLiteral("2026-05-01");
        QTest::newRow("a cleared and a set field")
            << cleared << (TaskField::Output | TaskField::DueDate | TaskField::UpdatedAt);
        TaskChanges nothing;
        // Even an empty change emits once and stamps UpdatedAt.
        QTest::newRow("no field") << nothing << TaskFields(TaskField::UpdatedAt);
    }
    void changeSignalsCarryTheFields()
    {
        QFETCH(TaskChanges, changes);
        QFETCH(TaskFields, expected);
        StoreFixture f(false);
        // Two tasks exist, so the one signal must name "a" alone.
        f.stores->tasks().setTasks({ task("a", "run-1"), task("b", "run-1") });
        QSignalSpy spy(&f.stores->tasks(), &TaskStore::taskChanged);
        f.stores->tasks().updateTask("a", changes);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QString("a"));
        QCOMPARE(spy.at(0).at(1).value<TaskFields>(), expected);
    }

    void statusEngineNamesWhatItChanged()
    {
        // Completing "a" releases "b", which waited for it: both announce their status.
        StoreFixture f(false);
        model::Task waiting = task("b", "run-1", 1);
        waiting.dependsOn = { "a" };
        waiting.status = model::TaskStatus::Backlog;
        f.stores->runs().setRuns({ run("run-1", "proj-1") });
        f.stores->tasks().setTasks({ task("a", "run-1"), waiting });
        QSignalSpy spy(&f.stores->tasks(), &TaskStore::taskChanged);
        TaskChanges done;
        done.status = model::TaskStatus::Completed;
        f.stores->tasks().updateTask("a", done);
        // Two signals arrive, a's first and then the released b's, each naming Status and
        // UpdatedAt.
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(0).at(0).toString(), QString("a"));
        QCOMPARE(spy.at(0).at(1).value<TaskFields>(), TaskField::Status | TaskField::UpdatedAt);
        QCOMPARE(spy.at(1).at(0).toString(), QString("b"));
        QCOMPARE(spy.at(1).at(1).value<TaskFields>(), TaskField::Status | TaskField::UpdatedAt);
        QCOMPARE(f.stores->tasks().findById("b")->status, model::TaskStatus(model::TaskStatus::Pending));
    }

    void batchAnnouncesEachRecordOnce()
    {
        StoreFixture f(false);
        f.stores->projects().setProjects({ project("proj-1", "ws-1", "Launch") });
        f.stores->runs().setRuns({ run("run-1", "proj-1") });
        f.stores->tasks().setTasks({ task("a", "run-1"), task("b", "run-1", 1), task("c", "run-1", 2) });
        QSignalSpy taskSpy(&f.stores->tasks(), &TaskStore::taskChanged);
        QSignalSpy removedSpy(&f.stores->tasks(), &TaskStore::taskRemoved);
        QSignalSpy tasksChanged(&f.stores->tasks(), &TaskStore::changed);
        QSignalSpy runSpy(&f.stores->runs(), &RunStore::runChanged);
        QSignalSpy projectSpy(&f.stores->projects(), &ProjectStore::projectChanged);
        TaskListModel model;
        model.setStore(&f.stores->tasks());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        {
            // Inside the batch, memory changes at once and removals signal at once. taskChanged,
            // changed, runChanged and projectChanged wait until the batch ends.
            ChangeBatch batch(*f.stores);
            TaskChanges title;
            title.title = QStringLiteral("First");
            f.stores->tasks().updateTask("a", title);
            TaskChanges description;
            description.description = QStringLiteral("Second");
            // An edit through patchFromDisk joins the same record's pending announcement, so a
            // reports Title and Description together.
            f.stores->tasks().patchFromDisk("a", description);
            f.stores->tasks().updateTask("b", title);
            f.stores->tasks().updateTask("c", title);
            // c is updated and then deleted inside the batch.
            f.stores->tasks().deleteTask("c");
            {
                ChangeBatch inner(f.stores->tasks()); // nested: the outer batch still announces
                f.stores->tasks().updateTask("b", description);
            }
            RunChanges name;
            name.name = QStringLiteral("Renamed");
            f.stores->runs().updateRun("run-1", name);
            ProjectChanges goal;
            goal.goal = QStringLiteral("Ship");
            f.stores->projects().updateProject("proj-1", goal);
            QCOMPARE(taskSpy.size(), 0);
            QCOMPARE(tasksChanged.size(), 0);
            QCOMPARE(runSpy.size(), 0);
            QCOMPARE(projectSpy.size(), 0);
            QCOMPARE(removedSpy.size(), 1); // rows follow at once
            // The model already dropped c's row, from the immediate taskRemoved.
            QCOMPARE(model.count(), 2);
            QCOMPARE(f.stores->tasks().findById("a")->title, QString("First")); // memory is current
        }
        QCOMPARE(taskSpy.size(), 2); // "c" was removed in the batch: not announced
        QCOMPARE(taskSpy.at(0).at(0).toString(), QString("a"));
        QCOMPARE(taskSpy.at(0).at(1).value<TaskFields>(),
            TaskField::Title | TaskField::Description | TaskField::UpdatedAt);
        QCOMPARE(taskSpy.at(1).at(0).toString(), QString("b"));
        QCOMPARE(taskSpy.at(1).at(1).value<TaskFields>(),
            TaskField::Title | TaskField::Description | TaskField::UpdatedAt);
        // The store-wide changed signal fires once for the whole batch.
        QCOMPARE(tasksChanged.size(), 1);
        QCOMPARE(runSpy.size(), 1);
        QCOMPARE(runSpy.at(0).at(1).value<RunFields>(), RunField::Name | RunField::UpdatedAt);
        QCOMPARE(projectSpy.size(), 1);
        QCOMPARE(projectSpy.at(0).at(1).value<ProjectFields>(), ProjectField::Goal | ProjectField::UpdatedAt);

        // After the batch, signals flow at once again.
        TaskChanges again;
        again.priority = model::TaskPriority::High;
        f.stores->tasks().updateTask("a", again);
        // The third signal carries only this update's fields, not anything left from the batch.
        QCOMPARE(taskSpy.size(), 3);
        QCOMPARE(taskSpy.at(2).at(1).value<TaskFields>(), TaskField::Priority | TaskField::UpdatedAt);
    }

    void taskListModel_followsTheStore()
    {
        StoreFixture f(false);
        TaskStore &store = f.stores->tasks();
        // a has order 2 and b order 1 in run-1, and c is in run-2.
        store.setTasks({ task("a", "run-1", 2), task("b", "run-1", 1), task("c", "run-2", 0) });
        TaskListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setStore(&store);
        model.setRunId("run-1");
        // The model shows only run-1, sorted by order, so b comes before a.
        QCOMPARE(model.ids(), (QStringList { "b", "a" }));

        QSignalSpy changedRows(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        TaskChanges c;
        c.title = QStringLiteral("renamed");
        store.updateTask("c", c); // another run: the model does not move
        QCOMPARE(changedRows.size(), 0);
        store.updateTask("a", c);
        // a sits at row 1 and gets one dataChanged.
        QCOMPARE(changedRows.size(), 1);
        QCOMPARE(
            model.data(model.index(1), model.roleNames().key("title")).toString(), QStringLiteral("renamed"));

        // Resetting the changes clears the title, so this update changes only the order.
        c = {};
        c.order = 0;
        store.updateTask("a", c); // moves to the front
        QCOMPARE(model.ids(), (QStringList { "a", "b" }));
        // d, with order 5, is inserted after the others.
        store.addTask(task("d", "run-1", 5));
        QCOMPARE(model.ids(), (QStringList { "a", "b", "d" }));
        store.deleteTask("b");
        QCOMPARE(model.ids(), (QStringList { "a", "d" }));
        // All moves, inserts and removals happened without a model reset, and the tester checks
        // each signal's consistency.
        QCOMPARE(reset.size(), 0);
        QCOMPARE(model.count(), 2);
    }

    void runListModel_filtersByProject()
    {
        StoreFixture f(false);
        RunListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setStore(&f.stores->runs());
        // The filter is set before any run exists. Runs added later join the model only when their
        // project matches.
        model.setProjectId("proj-1");
        f.stores->runs().addRun(run("run-1", "proj-1"));
        f.stores->runs().addRun(run("run-2", "proj-2"));
        QCOMPARE(model.ids(), QStringList { "run-1" });
        // Deleting the project's runs empties the model.
        f.stores->runs().deleteRunsForProject("proj-1");
        QCOMPARE(model.count(), 0);
    }

    void projectAreaTemplateAndNotificationModels()
    {
        StoreFixture f(false);
        ProjectStore &projects = f.stores->projects();

        ProjectListModel projectList;
        QAbstractItemModelTester projectTester(
            &projectList, QAbstractItemModelTester::FailureReportingMode::QtTest);
        projectList.setStore(&projects);
        projectList.setWorkspaceId("ws-1");
        model::Project tagged = project("proj-2", "ws-1", "Tagged");
        tagged.areaIds = { "area-1" };
        projects.addProject(project("proj-1", "ws-1", "Plain"));
        projects.addProject(tagged);
        projects.addProject(project("proj-3", "ws-2", "Elsewhere"));
        // The ws-2 project is filtered out.
        QCOMPARE(projectList.ids(), (QStringList { "proj-1", "proj-2" }));
        QSignalSpy inputs(&projectList, &RecordListModel::inputsChanged);
        // Setting an area keeps only projects listing it, and inputsChanged fires once.
        projectList.setAreaId("area-1");
        QCOMPARE(projectList.ids(), QStringList { "proj-2" });
        QCOMPARE(inputs.size(), 1);
        // QML learns of it through the property's notify signal, declared once in the base.
        const QMetaProperty areaProperty
            = projectList.metaObject()->property(projectList.metaObject()->indexOfProperty("areaId"));
        QCOMPARE(areaProperty.notifySignal().name(), QByteArray("inputsChanged"));
        QCOMPARE(projectList.data(projectList.index(0), projectList.roleNames().key("name")).toString(),
            QStringLiteral("Tagged"));
        // Deleting the only matching project empties the list.
        projects.deleteProject("proj-2");
        QCOMPARE(projectList.count(), 0);

        AreaListModel areaList;
        QAbstractItemModelTester areaTester(
            &areaList, QAbstractItemModelTester::FailureReportingMode::QtTest);
        areaList.setStore(&projects);
        areaList.setWorkspaceId("ws-1");
        model::Area custom { "area-custom", "ws-1", "Custom", {}, "sky", {}, false };
        model::Area standard { "area-default", "ws-1", "Marketing", {}, "unknown-colour", {}, true };
        projects.addArea(custom);
        projects.addArea(standard); // default areas go first
        projects.addArea({ "area-other", "ws-2", "Other", {}, "emerald", {}, true });
        // The default area comes first, and the ws-2 area is excluded even though it is a default.
        QCOMPARE(areaList.ids(), (QStringList { "area-default", "area-custom" }));
        // The default area's key "unknown-colour" shows the same colour that areaColor gives for
        // "emerald".
        QCOMPARE(areaList.data(areaList.index(0), areaList.roleNames().key("color")).toString(),
            model::areaColor("emerald").color);

        TemplateListModel templateList;
        QAbstractItemModelTester templateTester(
            &templateList, QAbstractItemModelTester::FailureReportingMode::QtTest);
        templateList.setStore(&f.stores->templates());
        templateList.setWorkspaceId("ws-1");
        model::FlowTemplate flow;
        flow.id = "tmpl-1";
        flow.workspaceId = "ws-1";
        flow.tasks = { templateTask("t1", 0), templateTask("t2", 1) };
        f.stores->templates().addTemplate(flow);
        flow.id = "tmpl-2";
        flow.workspaceId = "ws-2";
        f.stores->templates().addTemplate(flow);
        QCOMPARE(templateList.ids(), QStringList { "tmpl-1" });
        // The taskCount role is derived from the template's two tasks.
        QCOMPARE(
            templateList.data(templateList.index(0), templateList.roleNames().key("taskCount")).toInt(), 2);

        NotificationListModel notificationList;
        QAbstractItemModelTester notificationTester(
            &notificationList, QAbstractItemModelTester::FailureReportingMode::QtTest);
        notificationList.setStore(&f.stores->notifications());
        f.stores->notifications().addNotification({ "n-1", "First", {}, std::nullopt, false, {} });
        f.stores->notifications().addNotification(
            { "n-2", "Second", {}, QStringLiteral("task-1"), false, {} });
        // The newest notification is at row 0, so n-1 is at row 1.
        QCOMPARE(
            notificationList.ids(), (QStringList { "n-2", "n-1" })); // newest first, as the store holds them
        f.stores->notifications().markRead("n-1");
        // markRead shows at once in the read role of n-1's row.
        QVERIFY(notificationList.data(notificationList.index(1), notificationList.roleNames().key("read"))
                    .toBool());
        QCOMPARE(notificationList.data(notificationList.index(0), notificationList.roleNames().key("taskId"))
                     .toString(),
            QStringLiteral("task-1"));
    }
};

QTEST_GUILESS_MAIN(TestStores)
#include "tst_stores.moc"
