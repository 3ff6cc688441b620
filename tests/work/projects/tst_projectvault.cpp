// Projects created, edited, renamed, moved between scopes and deleted through the stores, against
// a real vault folder and index file.
#include "StoreFixture.h"

#include "vault/FrontMatter.h"
#include "work/projects/PersonalProjectScan.h"
#include "work/projects/ProjectActions.h"
#include "work/projects/ProjectDocsModel.h"

#include <QDir>
#include <QFileInfo>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

using namespace tw;
using namespace tw::test;
using tw::projects::ProjectActions;
using tw::projects::ProjectDraft;

namespace {

// Builds a workspace with only its id and name set; the tests need nothing else from it.
model::Workspace workspace(const QString &id, const QString &name)
{
    model::Workspace w;
    w.id = id;
    w.name = name;
    return w;
}

// The scope defaults to "workspace", so a draft lands in the active workspace unless "personal" is
// passed. Every draft also carries the fixed one-line description.
ProjectDraft draft(const QString &name, const QString &scope = QStringLiteral("workspace"))
{
    ProjectDraft d;
    d.name = name;
    d.scope = scope;
    d.description = QStringLiteral("One line");
    return d;
}

// The parent folders are made first, so nested paths such as "launch/notes/brief.md" can be
// written into a project folder that has no subfolder yet. A failed open fails the test and
// returns from this helper only; the caller keeps running.
void writeFile(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

// Every file under `folder`, relative to it, sorted.
QStringList filesUnder(const QString &folder)
{
    // Recurses into each subfolder and prefixes its entries with the subfolder name. An empty
    // folder adds nothing. The final sort is case-sensitive, so for big-launch it gives
    // "big-launch.md", "budget.csv", "notes/brief.md", because 'i' sorts before 'u' and 'b' sorts
    // before 'n'.
    QStringList found;
    QDir dir(folder);
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (info.isDir()) {
            for (const QString &inner : filesUnder(info.filePath()))
                found << info.fileName() + '/' + inner;
        } else {
            found << info.fileName();
        }
    }
    found.sort();
    return found;
}

// A vault with the workspace "Acme" active and an actions object over its stores.
struct ProjectsVault {
    // Each test builds its own vault, so the stores, the clock and the index start fresh per test.
    StoreFixture f;
    ProjectActions actions;
    // The folders where the tests expect project folders for the workspace "Acme" and for the
    // personal scope, each holding one folder per project.
    QString acmeProjects;
    QString personalProjects;

    ProjectsVault()
    {
        // The fixture's vault folders are reused from run to run: start from empty scopes.
        QDir(f.vaultPath + "/acme").removeRecursively();
        QDir(f.vaultPath + "/Personal").removeRecursively();
        // Only one workspace exists, so any project in the "workspace" scope gets the id "ws-1".
        f.stores->workspaces().setWorkspaces({ workspace("ws-1", "Acme") });
        actions.setStores(f.stores.get());
        acmeProjects = f.vaultPath + "/acme/Projects";
        personalProjects = f.vaultPath + "/Personal/Projects";
    }
    // Each project gets its own creation instant, so its own id.
    QString create(const ProjectDraft &d)
    {
        // The clock is moved one millisecond ahead before each create. Settling afterwards lets
        // the project file and the index row be written before the test reads them.
        f.clock.pin(f.clock.nowMs() + 1);
        const QString id = actions.createProject(d);
        f.settle();
        return id;
    }
};

} // namespace

class tst_projectvault : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Creates one project in each scope and checks the store, the file header and the index for
    // both.
    void createInEitherScope()
    {
        ProjectsVault v;
        // The padded name is trimmed to "Q3 Campaign" in the store, and its folder and file become
        // "q3-campaign".
        const QString work = v.create(draft("  Q3 Campaign "));
        const QString mine = v.create(draft("Garden", "personal"));
        QVERIFY(!work.isEmpty() && !mine.isEmpty());

        const auto *project = v.f.stores->projects().findProject(work);
        QCOMPARE(project->name, "Q3 Campaign");
        QCOMPARE(project->workspaceId, "ws-1");
        QCOMPARE(project->status, model::ProjectStatus::Active);
        // A personal project stores the literal "personal" in place of a workspace id.
        QCOMPARE(v.f.stores->projects().findProject(mine)->workspaceId, "personal");
        QCOMPARE(vault::readFrontMatter(readFile(v.acmeProjects + "/q3-campaign/q3-campaign.md")).value("id"),
            work);
        QCOMPARE(
            vault::readFrontMatter(readFile(v.personalProjects + "/garden/garden.md")).value("id"), mine);
        // queryIndex joins each row's columns with '|'. Ordering by name puts "Garden" before "Q3
        // Campaign".
        QCOMPARE(queryIndex(v.f.dbPath(), "SELECT name, workspace_id FROM projects ORDER BY name"),
            (QStringList { "Garden|personal", "Q3 Campaign|ws-1" }));

        // A blank name or one whose folder is taken creates nothing.
        QVERIFY(v.actions.createProject(draft("   ")).isEmpty());
        // "Q3 campaign!" differs from the existing project only in case and punctuation, and the
        // test expects it to map to the taken "q3-campaign" folder. The count staying at 2 shows
        // neither refused call added a project.
        QVERIFY(v.actions.createProject(draft("Q3 campaign!")).isEmpty());
        QCOMPARE(v.f.stores->projects().projects().size(), 2);
    }

    // A rename and the scope moves carry every file of the folder along; nothing is left behind
    // and nothing is lost.
    void renameAndMoveKeepTheFolder()
    {
        // Two extra files, one nested, prove that the whole folder moves and not just the project
        // file. The extras list is already in the order filesUnder returns.
        ProjectsVault v;
        const QString id = v.create(draft("Launch"));
        writeFile(v.acmeProjects + "/launch/notes/brief.md", "# Brief\n");
        writeFile(v.acmeProjects + "/launch/budget.csv", "1,2\n");
        const QStringList extras { "budget.csv", "notes/brief.md" };

        QVERIFY(v.actions.renameProject(id, "Big Launch"));
        QVERIFY(v.f.settle());
        QVERIFY(!QFileInfo::exists(v.acmeProjects + "/launch"));
        // The old folder is gone, and the new one holds the renamed project file plus both extras.
        // The file's heading now carries the new name.
        QCOMPARE(filesUnder(v.acmeProjects + "/big-launch"), (QStringList { "big-launch.md" } + extras));
        QVERIFY(readFile(v.acmeProjects + "/big-launch/big-launch.md").contains("# Big Launch"));
        QCOMPARE(queryIndex(v.f.dbPath(), "SELECT name FROM projects"), QStringList { "Big Launch" });

        // The draft asks for an area while moving to personal. The moved project ends with no
        // areas, so the test expects areas to be dropped for personal projects.
        ProjectDraft toPersonal = draft("Big Launch", "personal");
        toPersonal.areaIds = { "area-1" };
        QVERIFY(v.actions.editProject(id, toPersonal));
        QVERIFY(v.f.settle());
        QVERIFY(!QFileInfo::exists(v.acmeProjects + "/big-launch"));
        QCOMPARE(filesUnder(v.personalProjects + "/big-launch"), (QStringList { "big-launch.md" } + extras));
        const auto *moved = v.f.stores->projects().findProject(id);
        QCOMPARE(moved->workspaceId, "personal");
        QVERIFY(moved->areaIds.isEmpty());

        // Back to the workspace under a new name: one move does both.
        QVERIFY(v.actions.editProject(id, draft("Relaunch")));
        QVERIFY(v.f.settle());
        QVERIFY(!QFileInfo::exists(v.personalProjects + "/big-launch"));
        // "relaunch.md" sorts after "notes/brief.md", so here the extras come first.
        QCOMPARE(filesUnder(v.acmeProjects + "/relaunch"), (extras + QStringList { "relaunch.md" }));
        QCOMPARE(v.f.stores->projects().findProject(id)->workspaceId, "ws-1");
        // The status written into the header stays active across the moves.
        QVERIFY(readFile(v.acmeProjects + "/relaunch/relaunch.md").contains("status: active"));
    }

    // A name whose folder is already there — another project's, or one made by hand — is
    // refused: the two folders are never merged and no file is overwritten.
    void renameOntoATakenFolderIsRefused_data()
    {
        // The scope applies to both the Roadmap project and the attempted edit. In the second row
        // Roadmap lives in personal, so the clash is met while Launch moves there.
        QTest::addColumn<QString>("scope");
        QTest::newRow("same scope") << "workspace";
        QTest::newRow("moving to personal") << "personal";
    }
    void renameOntoATakenFolderIsRefused()
    {
        QFETCH(QString, scope);
        ProjectsVault v;
        const QString launch = v.create(draft("Launch"));
        const QString other = v.create(draft("Roadmap", scope));
        // Roadmap exists only to occupy a folder that Launch then tries to take.
        Q_UNUSED(other);
        writeFile(v.acmeProjects + "/launch/mine.txt", "launch's\n");
        // A folder with no project behind it still blocks the name "Handmade".
        writeFile(v.acmeProjects + "/handmade/readme.md", "by hand\n");
        const QString roadmapFolder
            = (scope == "personal" ? v.personalProjects : v.acmeProjects) + "/roadmap";
        // Snapshot of Roadmap's folder, so it can be shown untouched after the refused calls.
        const QStringList roadmapBefore = filesUnder(roadmapFolder);

        // The third argument names the project being edited, so its own folder is not counted as a
        // clash.
        QVERIFY(!v.actions.nameProblem("Roadmap", scope, launch).isEmpty());
        QVERIFY(!v.actions.editProject(launch, draft("Roadmap", scope)));
        QVERIFY(!v.actions.renameProject(launch, "Handmade"));
        // Settling after the refused calls lets any pending write happen before the folders are
        // compared.
        QVERIFY(v.f.settle());
        QCOMPARE(v.f.stores->projects().findProject(launch)->name, "Launch");
        QCOMPARE(filesUnder(v.acmeProjects + "/launch"), (QStringList { "launch.md", "mine.txt" }));
        QCOMPARE(filesUnder(roadmapFolder), roadmapBefore);
        QCOMPARE(filesUnder(v.acmeProjects + "/handmade"), QStringList { "readme.md" });

        // Its own name in other letters is its own folder, not a clash.
        QVERIFY(v.actions.nameProblem("LAUNCH", "workspace", launch).isEmpty());
    }

    void deleteTakesRunsTasksAndFolder()
    {
        // Two projects and three runs are created so that the deletion can be shown to touch only
        // Doomed's runs and tasks.
        ProjectsVault v;
        const QString doomed = v.create(draft("Doomed"));
        const QString kept = v.create(draft("Kept"));
        writeFile(v.acmeProjects + "/doomed/extra.md", "x\n");
        // Each run is added to both the store and the index, so the index checks after deletion
        // have rows to lose.
        const auto addRun = [&](const QString &runId, const QString &projectId) {
            model::FlowRun run;
            run.id = runId;
            run.projectId = projectId;
            run.name = runId;
            v.f.stores->runs().addRun(run);
            v.f.stores->index().upsertRun(run);
        };
        const auto addTask = [&](const QString &taskId, const QString &runId, const QString &parent = {}) {
            model::Task task;
            task.id = taskId;
            task.workflowRunId = runId;
            task.title = taskId;
            if (!parent.isEmpty())
                task.parentTaskId = parent;
            v.f.stores->tasks().addTask(task);
        };
        addRun("run-a", doomed);
        addRun("run-b", doomed);
        addRun("run-k", kept);
        addTask("t1", "run-a");
        addTask("t2", "run-a");
        addTask("t3", "run-a", "t1"); // a subtask counts too
        addTask("t4", "run-b");
        addTask("t5", "run-b");
        addTask("tk", "run-k");
        QVERIFY(v.f.settle());

        // Doomed owns run-a with t1, t2 and subtask t3, and run-b with t4 and t5. That gives 2
        // runs and 1+1+1+1+1 = 5 tasks. Kept's run-k and tk are not counted.
        const auto counts = v.actions.deletionCounts(doomed);
        QCOMPARE(counts.runs, 2);
        QCOMPARE(counts.tasks, 5);

        v.actions.deleteProject(doomed);
        QVERIFY(v.f.settle());
        QVERIFY(!v.f.stores->projects().findProject(doomed));
        // Only Kept's run and task survive, both in the stores and in the index.
        QCOMPARE(v.f.stores->runs().runs().size(), 1);
        QCOMPARE(v.f.stores->tasks().tasks().size(), 1);
        QVERIFY(!QFileInfo::exists(v.acmeProjects + "/doomed"));
        QCOMPARE(queryIndex(v.f.dbPath(), "SELECT id FROM projects"), QStringList { kept });
        QCOMPARE(queryIndex(v.f.dbPath(), "SELECT id FROM workflow_runs"), QStringList { "run-k" });
        QCOMPARE(queryIndex(v.f.dbPath(), "SELECT id FROM tasks"), QStringList { "tk" });
        QVERIFY(QFileInfo::exists(v.acmeProjects + "/kept/kept.md"));
    }

    // "My projects" adopts the personal folders holding a project file named after the folder
    // with an unknown id: fields from the header, an unknown status as active, times falling
    // back to now, saved to the index. Known ids, other types and misnamed files are passed over.
    void personalScanAdoptsNewFolders()
    {
        // Five hand-written folders sit beside a project made through the actions. Only "garden"
        // and "untitled" qualify: "copy" reuses the known id, "note" has another type, and
        // "misnamed" holds a file not named after its folder.
        ProjectsVault v;
        const QString known = v.create(draft("Known", "personal"));
        writeFile(v.personalProjects + "/garden/garden.md",
            "---\nid: proj-garden\ntype: project\nname: Garden\ndescription: Beds and paths\n"
            "status: dormant\ndueDate: 2026-05-01\ncreatedAt: 2026-01-02T03:04:05.000Z\n---\n");
        writeFile(v.personalProjects + "/untitled/untitled.md", "---\nid: proj-bare\ntype: project\n---\n");
        writeFile(v.personalProjects + "/copy/copy.md",
            "---\nid: " + known + "\ntype: project\nname: Copy of known\n---\n");
        writeFile(v.personalProjects + "/note/note.md", "---\nid: doc-1\ntype: note\n---\n");
        writeFile(v.personalProjects + "/misnamed/other.md", "---\nid: proj-x\ntype: project\n---\n");

        projects::PersonalProjectScan scan;
        QSignalSpy finished(&scan, &projects::PersonalProjectScan::finished);
        scan.setStores(v.f.stores.get());
        // No scan() call comes first: setting the stores starts a scan. The finished signal's
        // first argument lists the added ids. The test sorts it, so the order is not relied on.
        QTRY_COMPARE(finished.count(), 1);
        QStringList added = finished.first().first().toStringList();
        added.sort();
        QCOMPARE(added, (QStringList { "proj-bare", "proj-garden" }));

        const model::Project *garden = v.f.stores->projects().findProject("proj-garden");
        QVERIFY(garden);
        QVERIFY(garden->isPersonal());
        QCOMPARE(garden->name, "Garden");
        QCOMPARE(garden->description, "Beds and paths");
        // The header says "dormant", which is read as an unknown status and becomes Active.
        QCOMPARE(garden->status, model::ProjectStatus::Active);
        QCOMPARE(garden->dueDate.value_or(""), "2026-05-01");
        QCOMPARE(garden->createdAt, "2026-01-02T03:04:05.000Z");
        // The header has no updatedAt, so the clock's current instant is used.
        QCOMPARE(garden->updatedAt, v.f.clock.nowIso());
        QVERIFY(garden->areaIds.isEmpty());
        // A header without a name takes the folder's name.
        QCOMPARE(v.f.stores->projects().findProject("proj-bare")->name, "untitled");
        QCOMPARE(v.f.stores->projects().findProject(known)->name, "Known");
        QVERIFY(v.f.settle());
        QCOMPARE(queryIndex(v.f.dbPath(), "SELECT name, workspace_id FROM projects WHERE id = 'proj-garden'"),
            QStringList { "Garden|personal" });

        // A second scan finds nothing new; a scan left before its answer adds nothing.
        scan.scan();
        // The second finished signal reports an empty list, since both folders are now known.
        QTRY_COMPARE(finished.count(), 2);
        QVERIFY(finished.last().first().toStringList().isEmpty());
        writeFile(v.personalProjects + "/late/late.md", "---\nid: proj-late\ntype: project\n---\n");
        // The worker is held busy so the scan's answer surely comes after the page is gone.
        QSemaphore held;
        // The blocking job occupies the file service's worker, so the new scan's work queues
        // behind it. The returned handle is kept but not read.
        auto busy = v.f.stores->fileService().run([&held] {
            held.acquire();
            return true;
        });
        {
            projects::PersonalProjectScan leaving;
            leaving.setStores(v.f.stores.get());
            // The scan has started before its object is destroyed at the closing brace.
            QVERIFY(leaving.running());
        }
        // Releasing the worker lets the queued scan run. Waiting for idle and then briefly for
        // events gives its answer the chance to arrive. The late folder must still not be adopted.
        held.release();
        v.f.stores->fileService().waitForIdle();
        QTest::qWait(50);
        QVERIFY(!v.f.stores->projects().findProject("proj-late"));
    }

    // The Docs tab lists the workspace's documents whose header names the project, by title;
    // "New doc" writes an Untitled note naming it and the list reads it back.
    void projectDocs()
    {
        ProjectsVault v;
        const QString launch = v.create(draft("Launch"));
        // The docs folder sits beside the workspace's Projects folder.
        const QString docs = v.f.vaultPath + "/acme/Docs";
        writeFile(
            docs + "/b.md", "---\ntitle: Brief\nprojectId: " + launch + "\n---\n\nThe plan for spring.\n");
        writeFile(docs + "/a.md", "---\ntitle: Wrap-up\nprojectId: " + launch + "\n---\n\nDone.\n");
        writeFile(docs + "/c.md", "---\ntitle: Other\nprojectId: proj-other\n---\n\nNot ours.\n");
        writeFile(docs + "/d.md", "No header at all.\n");
        // The result is an optional list. It is ordered by title, not file name: "Brief" from b.md
        // comes before "Wrap-up" from a.md. The other project's doc and the headerless file are
        // left out. The preview is the first body line.
        const auto read = projects::readProjectDocs(docs, launch);
        QVERIFY(read);
        QCOMPARE(read->size(), 2);
        QCOMPARE(read->at(0).title, "Brief");
        QCOMPARE(read->at(0).preview, "The plan for spring.");
        QCOMPARE(read->at(1).title, "Wrap-up");
        // A folder that does not exist gives an empty optional, not an empty list.
        QVERIFY(!projects::readProjectDocs(v.f.vaultPath + "/nowhere", launch));

        projects::ProjectDocsModel model;
        model.setStores(v.f.stores.get());
        model.setProjectId(launch);
        // The model loads in the background, so the count is polled.
        QTRY_COMPARE(model.count(), 2);
        QSignalSpy created(&model, &projects::ProjectDocsModel::docCreated);
        model.createDoc();
        QTRY_COMPARE(created.count(), 1);
        const QString path = created.first().first().toString();
        // The new file's name carries the clock's current milliseconds, and the clock is pinned,
        // so the exact path can be predicted.
        QCOMPARE(path, docs + "/untitled-" + QString::number(v.f.clock.nowMs()) + ".md");
        const vault::FrontMatter header = vault::readFrontMatter(readFile(path));
        QCOMPARE(header.value("title"), "Untitled");
        QCOMPARE(header.value("projectId"), launch);
        QCOMPARE(header.value("workspaceId"), "ws-1");
        // The list picks up the created doc and grows from 2 to 3.
        QTRY_COMPARE(model.count(), 3);
    }
};

// These tests use stores and files only, so no GUI application is started.
QTEST_GUILESS_MAIN(tst_projectvault)
#include "tst_projectvault.moc"
