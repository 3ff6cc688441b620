// The start-up pass over a vault that other programs changed while the application was closed:
// which fields the file wins, what the stores keep, and what happens to removed and moved
// projects, templates and documents.

#include "VaultFixture.h"

#include "vault/TaskFile.h"
#include "vault/WorkspaceDocScanner.h"
#include "vault/watcher/VaultReconciliation.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

using namespace tw;
using namespace tw::test;

class TestReconciliation : public QObject {
    Q_OBJECT

    static host::Status reconcile(VaultFixture &f)
    {
        vault::VaultReconciliation pass(*f.stores);
        const host::Status status = await(pass.run(f.vaultPath, { f.workspace }));
        if (!f.settle())
            return host::Status::failure(QStringLiteral("writes did not finish"));
        return status;
    }

private slots:
    void projectFileWinsOnNameDescriptionAndStatus_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("status");
        QTest::newRow("status") << "status"
                                << "paused"
                                << "Launch"
                                << "Ship it"
                                << "paused";
        // The start-up pass takes the word as written; the live watcher would say "active".
        QTest::newRow("status outside the four") << "status"
                                                 << "someday"
                                                 << "Launch"
                                                 << "Ship it"
                                                 << "someday";
        QTest::newRow("description emptied") << "description"
                                             << ""
                                             << "Launch"
                                             << ""
                                             << "active";
        QTest::newRow("empty name keeps the record's") << "name"
                                                       << ""
                                                       << "Launch"
                                                       << "Ship it"
                                                       << "active";
        // A name whose slug still is the folder's: the project stays where it is.
        QTest::newRow("name") << "name"
                              << "LAUNCH!"
                              << "LAUNCH!"
                              << "Ship it"
                              << "active";
        // Fields the file does not win on: the record keeps its own.
        QTest::newRow("goal and owner") << "goal"
                                        << "Be second"
                                        << "Launch"
                                        << "Ship it"
                                        << "active";
    }
    void projectFileWinsOnNameDescriptionAndStatus()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, status);
        VaultFixture f;
        QVERIFY(editHeader(f.projectFile(), key, value));
        if (key == "goal")
            QVERIFY(editHeader(f.projectFile(), "owner", "Bob"));
        QVERIFY(reconcile(f));

        const model::Project *p = f.stores->projects().findProject("proj-1");
        QVERIFY(p);
        QCOMPARE(p->name, name);
        QCOMPARE(p->description, description);
        QCOMPARE(p->status.text(), status);
        QCOMPARE(p->goal, QString("Be first"));
        QCOMPARE(p->owner, QString("Ada"));
        const QString row = QStringList { name, description, status, "Be first" }.join('|');
        QCOMPARE(f.index("SELECT name, description, status, goal FROM projects WHERE id = 'proj-1'"),
            QStringList { row });
        // The run and its tasks are untouched.
        QCOMPARE(f.stores->runs().runs().size(), 1);
        QCOMPARE(f.stores->tasks().tasks().size(), 2);
    }

    void projectsAddedAndRemovedOnDisk()
    {
        VaultFixture f;
        // Removed while closed: the project goes with its run and the run's tasks.
        QVERIFY(QDir(f.projectFolder()).removeRecursively());
        // Made by another program: a project found only on disk.
        QVERIFY(writeFile(f.ws() + "/Projects/new-thing/new-thing.md",
            QString("---\nid: proj-9\ntype: project\nname: New Thing\ndescription: From git\n---\n")));
        // A personal project edited outside.
        QVERIFY(editHeader(f.personalFile(), "status", "completed"));
        QVERIFY(reconcile(f));

        QVERIFY(!f.stores->projects().findProject("proj-1"));
        QVERIFY(f.stores->runs().runs().isEmpty());
        QVERIFY(f.stores->tasks().tasks().isEmpty());
        QCOMPARE(f.index("SELECT count(*) FROM workflow_runs"), QStringList { "0" });
        QCOMPARE(f.index("SELECT count(*) FROM tasks"), QStringList { "0" });

        const model::Project *added = f.stores->projects().findProject("proj-9");
        QVERIFY(added);
        QCOMPARE(added->name, QString("New Thing"));
        QCOMPARE(added->description, QString("From git"));
        QCOMPARE(added->status, model::ProjectStatus::Active);
        QCOMPARE(added->workspaceId, QString("ws-1"));
        QCOMPARE(added->scope, QString("workspace"));
        QVERIFY(added->areaIds.isEmpty() && added->goal.isEmpty() && !added->dueDate);
        QCOMPARE(f.index("SELECT workspace_id, name FROM projects WHERE id = 'proj-9'"),
            QStringList { "ws-1|New Thing" });

        const model::Project *garden = f.stores->projects().findProject("proj-2");
        QCOMPARE(garden->status, model::ProjectStatus::Completed);
        QCOMPARE(garden->scope, QString("personal"));
        QCOMPARE(f.index("SELECT status, workspace_id FROM projects WHERE id = 'proj-2'"),
            QStringList { "completed|personal" });
    }

    // A folder renamed by a file manager or a sync tool: the project, its run and its tasks stay.
    void renamedProjectFolderIsAMoveNotARemoval_data()
    {
        QTest::addColumn<QString>("newFolder");
        QTest::addColumn<QString>("newName"); // written into the file; empty keeps "Launch"
        QTest::addColumn<QString>("expectedFolder");
        QTest::newRow("renamed folder goes back to the name's slug") << "launch-old"
                                                                     << ""
                                                                     << "launch";
        QTest::newRow("renamed with the project (another device)") << "beta"
                                                                   << "Beta"
                                                                   << "beta";
    }
    void renamedProjectFolderIsAMoveNotARemoval()
    {
        QFETCH(QString, newFolder);
        QFETCH(QString, newName);
        QFETCH(QString, expectedFolder);
        VaultFixture f;
        if (!newName.isEmpty())
            QVERIFY(editHeader(f.projectFile(), "name", newName));
        QVERIFY(QDir().rename(f.projectFolder(), f.ws() + "/Projects/" + newFolder));
        QVERIFY(reconcile(f));

        const model::Project *p = f.stores->projects().findProject("proj-1");
        QVERIFY(p);
        QCOMPARE(p->name, newName.isEmpty() ? QString("Launch") : newName);
        QCOMPARE(f.stores->runs().runs().size(), 1);
        QCOMPARE(f.stores->tasks().tasks().size(), 2);
        QCOMPARE(f.index("SELECT count(*) FROM tasks"), QStringList { "2" });
        const QString folder = f.ws() + "/Projects/" + expectedFolder;
        QVERIFY(QFileInfo::exists(folder + "/" + expectedFolder + ".md"));
        for (const auto &task : f.stores->tasks().tasks()) {
            QVERIFY2(task.filePath.startsWith(folder + "/tasks/"), qPrintable(task.filePath));
            QVERIFY(QFileInfo::exists(task.filePath));
        }
    }

    void templatesEditedAddedAndRemoved()
    {
        VaultFixture f;
        QVERIFY(editHeader(f.flowFile(), "name", "Friday Review"));
        QVERIFY(editHeader(f.flowFile(), "tasks", R"([{"id":"ttask-7","title":"Write summary","order":0}])"));
        QVERIFY(writeFile(f.ws() + "/Flows/onboarding.md",
            QString("---\nid: tmpl-9\ntype: flow-template\nname: Onboarding\ntags: [a]\n---\n")));
        QVERIFY(reconcile(f));

        const model::FlowTemplate *edited = f.stores->templates().findById("tmpl-1");
        QVERIFY(edited);
        QCOMPARE(edited->name, QString("Friday Review"));
        QCOMPARE(edited->tasks.size(), 1);
        QCOMPARE(edited->tasks.first().title, QString("Write summary"));
        QCOMPARE(edited->description, QString("Every Friday"));
        QCOMPARE(f.index("SELECT name FROM templates WHERE id = 'tmpl-1'"), QStringList { "Friday Review" });
        const model::FlowTemplate *added = f.stores->templates().findById("tmpl-9");
        QVERIFY(added);
        QCOMPARE(added->name, QString("Onboarding"));
        QVERIFY(added->tags.isEmpty()); // additions take no tags
        QCOMPARE(f.index("SELECT workspace_id FROM templates WHERE id = 'tmpl-9'"), QStringList { "ws-1" });

        // And removed: the file is gone, so is the template.
        QVERIFY(QFile::remove(f.ws() + "/Flows/onboarding.md"));
        QVERIFY(reconcile(f));
        QVERIFY(!f.stores->templates().findById("tmpl-9"));
        QCOMPARE(f.index("SELECT count(*) FROM templates WHERE id = 'tmpl-9'"), QStringList { "0" });
    }

    void documentsIndexedFromTheFiles()
    {
        VaultFixture f;
        QVERIFY(reconcile(f));
        QCOMPARE(f.index("SELECT title FROM docs"), QStringList { "Plan" });
        QVERIFY(writeFile(f.ws() + "/Docs/notes.md", QString("# Notes\n\nTalk to legal.\n")));
        QVERIFY(writeFile(
            f.docPath(), readFile(f.docPath()).replace("First draft.", "Second draft with zebras.")));
        QVERIFY(reconcile(f));
        QCOMPARE(f.index("SELECT title FROM docs ORDER BY title"), (QStringList { "Notes", "Plan" }));
        QCOMPARE(f.index("SELECT file_path FROM docs_fts WHERE docs_fts MATCH 'zebras'"),
            QStringList { f.docPath() });
        QCOMPARE(f.index("SELECT count(*) FROM docs_fts"), QStringList { "2" });
        // A document deleted while closed leaves the index too.
        QVERIFY(QFile::remove(f.docPath()));
        QVERIFY(reconcile(f));
        QCOMPARE(f.index("SELECT title FROM docs"), QStringList { "Notes" });
        QCOMPARE(f.index("SELECT count(*) FROM docs_fts"), QStringList { "1" });
    }

    // A document whose file keeps the size and times its row was read at is not read again: the
    // row stands (its title planted here to show it). Any write of the file gives it another
    // stamp and it is read again, also one that keeps the size, one that puts the modification
    // time back, and a replace by rename. A file read moments after it was written keeps no stamp.
    void documentsReadAgainOnlyWhenTheirFileChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("title");
        QTest::newRow("untouched") << ""
                                   << "Planted";
        QTest::newRow("same size, other text") << "edit"
                                               << "Plan";
        QTest::newRow("modification time put back") << "edit, mtime back"
                                                    << "Plan";
        QTest::newRow("replaced by rename, mtime kept") << "rename over"
                                                        << "Plan";
    }
    void documentsReadAgainOnlyWhenTheirFileChanged()
    {
        QFETCH(QString, change);
        QFETCH(QString, title);
        VaultFixture f;
        QVERIFY(reconcile(f));
        QCOMPARE(f.index("SELECT title, file_size FROM docs"), QStringList { "Plan|NULL" });

        // The row as if read at the file's present stamp, with a title the file does not have.
        struct stat before { };
        QCOMPARE(::stat(QFile::encodeName(f.docPath()).constData(), &before), 0);
        const auto nsOf = [](const timespec &t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
        const vault::DocFileStamp stamp { qint64(before.st_size), nsOf(before.st_mtim),
            nsOf(before.st_ctim) };
        model::VaultDoc planted
            = vault::vaultDocFromText(f.docPath(), f.workspace.id, readFile(f.docPath()), "now");
        planted.title = QStringLiteral("Planted");
        f.stores->index().refreshDocs(
            f.workspace.id, f.ws() + "/Docs", vault::DocScan { { planted }, { stamp }, {} });
        QVERIFY(f.settle());
        QCOMPARE(f.index("SELECT title FROM docs"), QStringList { "Planted" });

        const QString text = readFile(f.docPath());
        const QByteArray path = QFile::encodeName(f.docPath());
        const timespec times[2] = { before.st_atim, before.st_mtim };
        if (change == "edit") {
            QVERIFY(writeFile(f.docPath(), QString(text).replace("First", "Fifth")));
        } else if (change == "edit, mtime back") {
            QVERIFY(writeFile(f.docPath(), QString(text).replace("First", "Fifth")));
            QCOMPARE(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
        } else if (change == "rename over") {
            const QString temp = f.ws() + "/Docs/.plan.md.tmp";
            QVERIFY(writeFile(temp, text));
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(temp).constData(), times, 0), 0);
            QVERIFY(::rename(QFile::encodeName(temp).constData(), path.constData()) == 0);
        }
        QVERIFY(reconcile(f));
        QCOMPARE(f.index("SELECT title FROM docs"), QStringList { title });
    }

    // Run and task files are rewritten from the stores: edits made while closed do not win there.
    void runAndTaskFilesComeFromTheStores()
    {
        VaultFixture f;
        const QString taskFile = f.taskFile(1);
        const QString written = readFile(taskFile);
        QVERIFY(editHeader(taskFile, "status", "completed"));
        QVERIFY(QFile::remove(f.runFile()));
        const QFileInfo untouched(f.taskFile(2));
        const QDateTime before = untouched.lastModified();
        QTest::qWait(20);
        QVERIFY(reconcile(f));
        QCOMPARE(readFile(taskFile), written);
        QCOMPARE(f.stores->tasks().findById("task-100-1")->status.text(), QString("pending"));
        QVERIFY(QFileInfo::exists(f.runFile()));
        // A file that already says what the store says is not written again.
        QCOMPARE(QFileInfo(f.taskFile(2)).lastModified(), before);
    }
};

QTEST_GUILESS_MAIN(TestReconciliation)
#include "tst_reconciliation.moc"
