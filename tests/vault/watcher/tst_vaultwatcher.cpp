// The live watcher with the real folder watch (inotify, and Qt's polling engine), files changed
// by plain file operations as another program would: what reaches the stores, the index and the
// files, what is removed and what is only moved, and that the application's own writes change
// nothing when they come back.

#include "WatcherFixture.h"

#include "model/stores/DocsVersion.h"

#include <QtTest>

#include <functional>

using namespace tw;
using namespace tw::test;
using Engine = host::FolderWatch::Engine;

// Registers Engine as a metatype so it can be a QTest column and be read with QFETCH_GLOBAL.
Q_DECLARE_METATYPE(tw::host::FolderWatch::Engine)

namespace {

// Reads proj-1 from the store: "name" and "description" give those fields, and any other field
// gives the status text.
QString projectField(VaultFixture &f, const QString &field)
{
    const model::Project *p = f.stores->projects().findProject("proj-1");
    return field == "name" ? p->name : field == "description" ? p->description : p->status.text();
}

// Reads run-1: dependsOnRunIds is joined with commas, so a header value of ["run-0"] reads back as
// "run-0".
QString runField(VaultFixture &f, const QString &field)
{
    const model::FlowRun *r = f.stores->runs().findById("run-1");
    return field == "name" ? r->name : field == "status" ? r->status.text() : r->dependsOnRunIds.join(',');
}

// Reads task-100-1: an unset assignee kind or due date reads as "null", and any field not named
// here gives the status text.
QString taskField(VaultFixture &f, const QString &field)
{
    const model::Task *t = f.stores->tasks().findById("task-100-1");
    if (field == "title")
        return t->title;
    if (field == "priority")
        return t->priority.text();
    if (field == "assigneeType")
        return model::assigneeKindText(t->assigneeType).value_or("null");
    if (field == "dueDate")
        return t->dueDate.value_or("null");
    return t->status.text();
}

} // namespace

// Every test function runs once per global row, so each data row runs under both folder-watch
// engines.
class TestVaultWatcher : public QObject {
    Q_OBJECT

    static Engine currentEngine()
    {
        // Takes the engine from the global row that is currently running.
        QFETCH_GLOBAL(Engine, engine);
        return engine;
    }

private slots:
    // Two global rows: each test runs first on native notifications, then on Qt's polling engine.
    void initTestCase_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::newRow("native") << Engine::Native;
        QTest::newRow("polling") << Engine::Polling;
    }

    // `expected` may differ from the written `value`: a status outside the known set is read as
    // "active", and a JSON list is read back through runField as a joined string.
    void recordFileEdits_data()
    {
        QTest::addColumn<QString>("file"); // project, run or task
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("indexQuery");
        QTest::newRow("project status") << "project"
                                        << "status"
                                        << "paused"
                                        << "paused"
                                        << "SELECT status FROM projects WHERE id = 'proj-1'";
        QTest::newRow("project status outside the four is active")
            << "project"
            << "status"
            << "someday"
            << "active"
            << "SELECT status FROM projects WHERE id = 'proj-1'";
        QTest::newRow("project description") << "project"
                                             << "description"
                                             << "New words"
                                             << "New words"
                                             << "SELECT description FROM projects WHERE id = 'proj-1'";
        QTest::newRow("run status") << "run"
                                    << "status"
                                    << "cancelled"
                                    << "cancelled"
                                    << "SELECT status FROM workflow_runs WHERE id = 'run-1'";
        QTest::newRow("run name") << "run"
                                  << "name"
                                  << "Sprint Two"
                                  << "Sprint Two"
                                  << "SELECT name FROM workflow_runs WHERE id = 'run-1'";
        // The index keeps the dependency list in its own form, so the index check below only tests
        // that it contains "run-0".
        QTest::newRow("run dependencies")
            << "run"
            << "dependsOnRunIds"
            << R"(["run-0"])"
            << "run-0"
            << "SELECT depends_on_run_ids FROM workflow_runs WHERE id = 'run-1'";
        QTest::newRow("task status") << "task"
                                     << "status"
                                     << "completed"
                                     << "completed"
                                     << "SELECT status FROM tasks WHERE id = 'task-100-1'";
        QTest::newRow("task title") << "task"
                                    << "title"
                                    << "Draft the brief"
                                    << "Draft the brief"
                                    << "SELECT title FROM tasks WHERE id = 'task-100-1'";
        QTest::newRow("task priority") << "task"
                                       << "priority"
                                       << "urgent"
                                       << "urgent"
                                       << "SELECT priority FROM tasks WHERE id = 'task-100-1'";
        QTest::newRow("task due date") << "task"
                                       << "dueDate"
                                       << "2026-03-01"
                                       << "2026-03-01"
                                       << "SELECT due_date FROM tasks WHERE id = 'task-100-1'";
    }
    void recordFileEdits()
    {
        QFETCH(QString, file);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QFETCH(QString, indexQuery);
        // Each row builds a fresh vault and a fresh watcher.
        WatcherFixture f(currentEngine());
        const QString path = file == "project" ? f.projectFile()
            : file == "run"                    ? f.runFile()
                                               : f.taskFile(1);
        // The update is settled before the write counter is read below, so its writes are not
        // counted against the edit.
        if (file == "project" && key == "status") {
            // Start from another status than the one expected, so the edit shows.
            stores::ProjectChanges onHold;
            onHold.status = model::ProjectStatus::Archived;
            f.stores->projects().updateProject("proj-1", onHold);
            QVERIFY(f.settle());
        }
        // The run's status is taken before the edit, so the check at the end shows whether a task
        // edit moved it.
        const model::FlowRunStatus runStatus = f.stores->runs().findById("run-1")->status;
        // The snapshot is taken after all fixture writes, so the difference below counts only
        // writes caused by the edit.
        const qint64 writes = f.stores->pendingWrites().startedTotal();
        const int before = f.vaultChanges;
        QVERIFY(editHeader(path, key, value));
        const auto field = [&] {
            return file == "project" ? projectField(f, key)
                : file == "run"      ? runField(f, key)
                                     : taskField(f, key);
        };
        // Polls until the store shows the value; handled() then waits until the watcher is idle
        // and the pending writes have drained, so the write count is complete.
        QTRY_COMPARE_WITH_TIMEOUT(field(), expected, 15000);
        QVERIFY(f.handled(before));
        QVERIFY(f.index(indexQuery).value(0).contains(expected));
        // One index write, and no file written back.
        QCOMPARE(f.stores->pendingWrites().startedTotal() - writes, 1);
        // The file still holds the value exactly as written, e.g. "someday" stays on disk while
        // the store says "active".
        QVERIFY(readFile(path).contains(key + ": " + value));
        // A task changed on disk does not run the status engine: its run does not finish.
        if (file == "task")
            QCOMPARE(f.stores->runs().findById("run-1")->status, runStatus);
    }

    void deletedTaskFileDeletesTheTask()
    {
        WatcherFixture f(currentEngine());
        // A stray copy in the workspace's Tasks folder: deleting it deletes nothing.
        const QString stray = f.ws() + "/Tasks/task-100-2-step-2.md";
        QVERIFY(writeFile(stray, readFile(f.taskFile(2))));
        int before = f.vaultChanges;
        // The creation is waited out first, so the removal below gets a notification of its own.
        QVERIFY(f.handled(before));
        before = f.vaultChanges;
        QVERIFY(QFile::remove(stray));
        QVERIFY(f.handled(before));
        QVERIFY(f.stores->tasks().findById("task-100-2"));

        before = f.vaultChanges;
        // The task's real file, as recorded in the store.
        QVERIFY(QFile::remove(f.taskFile(1)));
        QVERIFY(f.handled(before));
        QVERIFY(!f.stores->tasks().findById("task-100-1"));
        QVERIFY(f.stores->tasks().findById("task-100-2"));
        QCOMPARE(f.index("SELECT id FROM tasks"), QStringList { "task-100-2" });
    }

    void flowFileEdits()
    {
        WatcherFixture f(currentEngine());
        // Only the tasks JSON: the template's tasks are replaced.
        int before = f.vaultChanges;
        QVERIFY(editHeader(f.flowFile(), "tasks", R"([{"id":"ttask-7","title":"Write summary","order":0}])"));
        QTRY_COMPARE_WITH_TIMEOUT(
            f.stores->templates().findById("tmpl-1")->tasks.value(0).title, QString("Write summary"), 15000);
        QVERIFY(f.handled(before));
        QVERIFY(f.index("SELECT tasks FROM templates").value(0).contains("Write summary"));

        // The name: the template is renamed and its file moves to the new name's slug.
        before = f.vaultChanges;
        QVERIFY(editHeader(f.flowFile(), "name", "Friday Review"));
        // The new path follows the slug of "Friday Review".
        const QString moved = f.ws() + "/Flows/friday-review.md";
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(moved) && !QFileInfo::exists(f.flowFile()), 15000);
        QVERIFY(f.handled(before));
        QCOMPARE(f.stores->templates().findById("tmpl-1")->name, QString("Friday Review"));
        // The tasks edit from the first step travels with the moved file.
        QVERIFY(readFile(moved).contains("Write summary"));

        // Deleted outside: the template leaves the store and the index.
        before = f.vaultChanges;
        // The old flowFile() path no longer exists after the move, so the moved file is the one
        // deleted.
        QVERIFY(QFile::remove(moved));
        QVERIFY(f.handled(before));
        QVERIFY(!f.stores->templates().findById("tmpl-1"));
        QCOMPARE(f.index("SELECT count(*) FROM templates"), QStringList { "0" });
    }

    void documentsFollowTheirFiles()
    {
        WatcherFixture f(currentEngine());
        // The spy is attached before any write, so it catches version changes from both files.
        QSignalSpy versions(&f.stores->docsVersion(), &stores::DocsVersion::versionChanged);
        int before = f.vaultChanges;
        // The subfolder does not exist yet; writeFile creates it, and the nested document is still
        // indexed under ws-1.
        QVERIFY(writeFile(f.ws() + "/Docs/research/market.md", QString("# Market\n\nOtters are big.\n")));
        QVERIFY(writeFile(f.docPath(), readFile(f.docPath()).replace("First draft.", "Zebra draft.")));
        QVERIFY(f.handled(before));
        // handled() may return after the first file's notification, so the index is polled until
        // both titles are present.
        QTRY_COMPARE_WITH_TIMEOUT(
            f.index("SELECT title FROM docs ORDER BY title"), (QStringList { "Market", "Plan" }), 15000);
        QCOMPARE(f.index("SELECT file_path FROM docs_fts WHERE docs_fts MATCH 'zebra'"),
            QStringList { f.docPath() });
        QCOMPARE(f.index("SELECT workspace_id FROM docs WHERE title = 'Market'"), QStringList { "ws-1" });
        // At least one version change must have been signalled for the document edits.
        QVERIFY(!versions.isEmpty());

        before = f.vaultChanges;
        QVERIFY(QFile::remove(f.docPath()));
        QVERIFY(f.handled(before));
        QCOMPARE(f.index("SELECT title FROM docs"), QStringList { "Market" });
        QCOMPARE(f.index("SELECT count(*) FROM docs_fts"), QStringList { "1" });
    }

    void projectFolderDeletedRemovesProjectRunsAndTasks()
    {
        WatcherFixture f(currentEngine());
        const int before = f.vaultChanges;
        QVERIFY(QDir(f.projectFolder()).removeRecursively());
        QVERIFY(f.handled(before));
        QVERIFY(!f.stores->projects().findProject("proj-1"));
        QVERIFY(f.stores->runs().runs().isEmpty());
        QVERIFY(f.stores->tasks().tasks().isEmpty());
        QCOMPARE(f.index("SELECT count(*) FROM projects WHERE id = 'proj-1'"), QStringList { "0" });
        QCOMPARE(f.index("SELECT count(*) FROM workflow_runs"), QStringList { "0" });
        QCOMPARE(f.index("SELECT count(*) FROM tasks"), QStringList { "0" });
        QVERIFY(f.stores->projects().findProject("proj-2")); // the personal one is not this folder's
    }

    // A file manager renames the folder, or a sync tool replaces it under a temporary name and
    // renames it back later than the watcher's debounce: nothing is removed.
    void projectFolderMovedOrBrieflyGoneIsKept_data()
    {
        QTest::addColumn<QString>("away");
        QTest::addColumn<int>("backAfterMs"); // 0: it stays at `away`
        QTest::newRow("renamed by a file manager") << "launch-old" << 0;
        QTest::newRow("gone for a moment during a sync") << ".launch.sync-tmp" << 700;
    }
    void projectFolderMovedOrBrieflyGoneIsKept()
    {
        QFETCH(QString, away);
        QFETCH(int, backAfterMs);
        // The 1500 ms grace period outlasts the 700 ms the folder is away, so the rename back
        // lands within it.
        WatcherFixture f(currentEngine(), 1500);
        const int before = f.vaultChanges;
        QVERIFY(QDir().rename(f.projectFolder(), f.ws() + "/Projects/" + away));
        // With 0 the folder stays renamed; the checks below then expect the project file back at
        // the launch path.
        if (backAfterMs) {
            QTest::qWait(backAfterMs);
            QVERIFY(QDir().rename(f.ws() + "/Projects/" + away, f.projectFolder()));
        }
        QVERIFY(f.handled(before));
        QVERIFY(f.stores->projects().findProject("proj-1"));
        QCOMPARE(f.stores->tasks().tasks().size(), 2);
        QCOMPARE(f.index("SELECT count(*) FROM tasks"), QStringList { "2" });
        // projectFile() is the launch folder, so in the rename row the watcher has moved the
        // folder back to the name's slug.
        QVERIFY(QFileInfo::exists(f.projectFile()));
        for (const auto &task : f.stores->tasks().tasks())
            QVERIFY2(QFileInfo::exists(task.filePath), qPrintable(task.filePath));
    }

    // The whole workspace folder gone (deleted, or replaced by a sync tool, or on a drive that
    // went away) says nothing about each record in it: nothing is removed.
    void workspaceFolderGoneRemovesNothing()
    {
        WatcherFixture f(currentEngine());
        const int before = f.vaultChanges;
        QVERIFY(QDir(f.ws()).removeRecursively());
        QVERIFY(f.handled(before));
        // 1200 ms is longer than the fixture's default 1000 ms grace period, so any delayed
        // removal would have happened by now.
        QTest::qWait(1200); // past the grace period
        QVERIFY(f.watcher.isIdle());
        QVERIFY(f.stores->projects().findProject("proj-1"));
        QCOMPARE(f.stores->tasks().tasks().size(), 2);
        QCOMPARE(f.index("SELECT count(*) FROM tasks"), QStringList { "2" });
        QVERIFY(f.stores->templates().findById("tmpl-1"));
    }

    void keelhouseIsIgnoredAndPersonalOnlyTellsSync()
    {
        WatcherFixture f(currentEngine());
        // After 2.5 s with no notification counted, writes under keelhouse are taken as ignored.
        QVERIFY(writeFile(f.vaultPath + "/keelhouse/logs/today.md", QString("x")));
        QTest::qWait(2500);
        QCOMPARE(f.vaultChanges, 0);
        const QStringList docs = f.index("SELECT file_path FROM docs");
        // Exactly one notification arrives, yet the docs rows stay as they were.
        QVERIFY(writeFile(f.vaultPath + "/Personal/Docs/diary.md", QString("# Diary\n")));
        QVERIFY(f.handled(0));
        QCOMPARE(f.vaultChanges, 1);
        QCOMPARE(f.index("SELECT file_path FROM docs"), docs);
    }

    // The application's own writes come back as notifications and change nothing: no store
    // change and no further write.
    void ownWritesChangeNothing()
    {
        WatcherFixture f(currentEngine());
        // The status, the priority and the template's name change through the stores, which then
        // write the files themselves.
        stores::TaskChanges status;
        status.status = model::TaskStatus::InProgress;
        status.priority = model::TaskPriority::High;
        f.stores->tasks().updateTask("task-100-1", status);
        stores::TemplateChanges rename;
        rename.name = QStringLiteral("Monday Review");
        f.stores->templates().updateTemplate("tmpl-1", rename);
        // All of the stores' own writes must finish before the counter and the spies start.
        QVERIFY(f.settle());
        const qint64 writes = f.stores->pendingWrites().startedTotal();
        // The spies are attached after the writes, so they count only reactions to the
        // notifications that come back.
        QSignalSpy tasks(&f.stores->tasks(), &StoreBase::changed);
        QSignalSpy templates(&f.stores->templates(), &StoreBase::changed);
        QSignalSpy runs(&f.stores->runs(), &StoreBase::changed);
        // handled(0) needs at least one notification, and the application's own writes provide it.
        QVERIFY(f.handled(0));
        QCOMPARE(f.stores->pendingWrites().startedTotal(), writes);
        QCOMPARE(tasks.count() + templates.count() + runs.count(), 0);
        QCOMPARE(f.stores->tasks().findById("task-100-1")->status.text(), QString("in_progress"));
        QCOMPARE(f.stores->templates().findById("tmpl-1")->name, QString("Monday Review"));
    }

    // An editor saves by writing a temporary file and renaming it over the original.
    void saveByRenameIsOneEdit()
    {
        WatcherFixture f(currentEngine());
        QString text = readFile(f.projectFile());
        text.replace("status: active", "status: completed");
        const QString temp = f.projectFolder() + "/.launch.md.tmp";
        QVERIFY(writeFile(temp, text));
        // Removing the file and then renaming the temp file gives the watcher a removal followed
        // by a new file, not an atomic replace.
        QVERIFY(QFile::remove(f.projectFile()));
        QVERIFY(QFile::rename(temp, f.projectFile()));
        QVERIFY(f.handled(0));
        QTRY_COMPARE_WITH_TIMEOUT(projectField(f, "status"), QString("completed"), 15000);
        // The brief removal did not delete the project's tasks.
        QCOMPARE(f.stores->tasks().tasks().size(), 2);
        // The temp file is gone because it was renamed onto the project file.
        QVERIFY(!QFileInfo::exists(temp));
    }
};

QTEST_GUILESS_MAIN(TestVaultWatcher)
#include "tst_vaultwatcher.moc"
