// The writers' file operations: where each file goes, what is overwritten and what is not,
// and how renames, moves and deletes leave the vault.
#include "host/FileService.h"
#include "vault/DocumentFiles.h"
#include "vault/FrontMatter.h"
#include "vault/NoteFile.h"
#include "vault/ProjectFile.h"
#include "vault/RunFile.h"
#include "vault/TaskFile.h"
#include "vault/TemplateFile.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace tw;
using namespace tw::vault;

namespace {

// Fixed millisecond time handed to writeNote in place of a current time, so the note header it
// writes does not depend on when the test runs.
constexpr qint64 kNowMs = 1767323045678;
// Fixed written-at text given to every project writer, so project headers come out the same on
// every run.
const QString kWrittenAt = QStringLiteral("2026-01-02T03:04:05.678Z");

// The vault sits in the home directory, and init() deletes it before each test, so no test sees
// files left by another.
QString root()
{
    return QDir::homePath() + QStringLiteral("/vault");
}

// Workspace folder acme inside the vault; project, template and task paths below are built on it,
// while the move test uses a sibling Personal folder.
QString ws()
{
    return root() + QStringLiteral("/acme");
}

// An unreadable or missing file gives an empty string, so a later contains() or compare fails
// instead of the test aborting.
QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool exists(const QString &path)
{
    return QFileInfo::exists(path);
}

// Every project here has the id proj-1 and only the name differs; folder and file names come from
// the name's slug, e.g. Launch! and launch both give launch, Big Launch gives big-launch.
model::Project project(const QString &name)
{
    model::Project p;
    p.id = "proj-1";
    p.workspaceId = "ws-1";
    p.name = name;
    p.createdAt = "c";
    p.updatedAt = "u";
    return p;
}

} // namespace

class TestFormatsFiles : public QObject {
    Q_OBJECT
private slots:
    void init() { QDir(root()).removeRecursively(); }

    void createNeverOverwrites();
    void renameMovesFolderAndFile();
    void renameToSameSlugDoesNothing();
    void renameRefusesAnExistingTarget_data();
    void renameRefusesAnExistingTarget();
    void projectWithoutSlugUsesItsId();
    void moveBetweenScopesKeepsRunsAndTasks();
    void deleteRemovesFolder();
    void templateRenameLeavesOneFile();
    void runAndTaskFilesAreOverwritten();
    void writesThroughFileService();
};

void TestFormatsFiles::createNeverOverwrites()
{
    const QString path = ws() + "/Projects/launch/launch.md";
    // createProjectFile reports ok on both calls, so ok() alone cannot show whether it wrote; the
    // content checks after each call do.
    QVERIFY(createProjectFile(ws(), project("Launch!"), {}, kWrittenAt).ok());
    QVERIFY(readAll(path).contains("name: Launch!"));

    // A second project of the same slug does not replace the first one's file.
    QVERIFY(createProjectFile(ws(), project("launch"), {}, kWrittenAt).ok());
    // Still the first project's name: the second create left the existing file alone yet reported
    // success.
    QVERIFY(readAll(path).contains("name: Launch!"));

    // Saving does.
    QVERIFY(saveProjectFile(ws(), project("launch"), {}, kWrittenAt).ok());
    // The trailing newline ends the value, so only a name of exactly launch passes.
    QVERIFY(readAll(path).contains("name: launch\n"));
}

void TestFormatsFiles::renameMovesFolderAndFile()
{
    QVERIFY(saveProjectFile(ws(), project("Launch"), {}, kWrittenAt).ok());
    // A run named Tasks becomes tasks.md in the project folder, which the rename must carry into
    // the new folder.
    QVERIFY(writeRunFile(ws() + "/Projects/launch", model::FlowRun { "run-1", "", "proj-1", "Tasks" }, {}, {})
                .ok());

    // The old name Launch locates the folder launch; the slug big-launch of the new name names
    // both the new folder and the project file.
    QVERIFY(renameProjectFile(ws(), "Launch", project("Big Launch"), {}, kWrittenAt).ok());
    QVERIFY(!exists(ws() + "/Projects/launch"));
    QVERIFY(exists(ws() + "/Projects/big-launch/tasks.md"));
    QVERIFY(!exists(ws() + "/Projects/big-launch/launch.md"));
    // Reading the header back shows the file was rewritten with the new name, not only moved.
    QCOMPARE(
        readFrontMatter(readAll(ws() + "/Projects/big-launch/big-launch.md")).value("name"), "Big Launch");

    // Without an old folder the rename still writes the file under the new name.
    QVERIFY(renameProjectFile(ws(), "Ghost", project("Big Launch 2"), {}, kWrittenAt).ok());
    // Ghost slugs to a folder that does not exist, so only the new folder and file are expected.
    QVERIFY(exists(ws() + "/Projects/big-launch-2/big-launch-2.md"));
}

void TestFormatsFiles::renameToSameSlugDoesNothing()
{
    QVERIFY(saveProjectFile(ws(), project("Launch"), {}, kWrittenAt).ok());
    const QString before = readAll(ws() + "/Projects/launch/launch.md");
    // LAUNCH! slugs to launch, the same as Launch, so the file must stay byte for byte as it was;
    // not even the header name is rewritten.
    QVERIFY(renameProjectFile(ws(), "Launch", project("LAUNCH!"), {}, kWrittenAt).ok());
    QCOMPARE(readAll(ws() + "/Projects/launch/launch.md"), before);
}

void TestFormatsFiles::renameRefusesAnExistingTarget_data()
{
    QTest::addColumn<QStringList>("targetFiles"); // files made under the target folder first
    QTest::newRow("empty folder") << QStringList();
    // A target laid out like another project, including a run file named tasks.md.
    QTest::newRow("another project's folder") << QStringList { "big-launch.md", "tasks.md" };
    QTest::newRow("a user's documents") << QStringList { "notes.md" };
}

// A folder already at the new name is never replaced or merged into, even an empty one (which
// a plain rename would silently replace): the rename fails and both folders stay as they were.
void TestFormatsFiles::renameRefusesAnExistingTarget()
{
    QFETCH(QStringList, targetFiles);
    QVERIFY(saveProjectFile(ws(), project("Launch"), {}, kWrittenAt).ok());
    const QString target = ws() + "/Projects/big-launch";
    QVERIFY(QDir().mkpath(target));
    // Each file gets the marker text theirs, checked at the end to show none was overwritten.
    for (const QString &name : targetFiles) {
        QFile file(target + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("theirs");
    }
    // Snapshot of the source project file, compared after both failed renames.
    const QString before = readAll(ws() + "/Projects/launch/launch.md");

    QVERIFY(!renameProjectFile(ws(), "Launch", project("Big Launch"), {}, kWrittenAt).ok());
    // Without an old folder the taken name is refused all the same.
    QVERIFY(!renameProjectFile(ws(), "Ghost", project("Big Launch"), {}, kWrittenAt).ok());

    QCOMPARE(readAll(ws() + "/Projects/launch/launch.md"), before);
    QStringList expected = targetFiles;
    expected.sort();
    // Both lists sorted by name, so this shows no file was added to or removed from the target
    // whatever order the row gave.
    QCOMPARE(QDir(target).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name), expected);
    for (const QString &name : targetFiles)
        QCOMPARE(readAll(target + "/" + name), "theirs");
}

void TestFormatsFiles::projectWithoutSlugUsesItsId()
{
    // This name leaves no slug, so the id proj-1 names both the folder and the file.
    QVERIFY(saveProjectFile(ws(), project(QString::fromUtf8("!!! ✓")), {}, kWrittenAt).ok());
    QVERIFY(exists(ws() + "/Projects/proj-1/proj-1.md"));
    // Another name with no slug still finds the folder, since both fall back to the same id.
    QVERIFY(deleteProjectFolder(ws(), project("!!!")).ok());
    QVERIFY(!exists(ws() + "/Projects/proj-1"));
    // Only the project folder goes; its Projects parent stays.
    QVERIFY(exists(ws() + "/Projects"));
}

void TestFormatsFiles::moveBetweenScopesKeepsRunsAndTasks()
{
    QVERIFY(saveProjectFile(ws(), project("Launch"), {}, kWrittenAt).ok());
    model::Task task;
    task.id = "task-1";
    task.title = "Write";
    // Task file placed in a tasks subfolder of the project folder; its name is the id followed by
    // the title's slug.
    QVERIFY(writeTaskFile(ws() + "/Projects/launch/tasks", task).ok());

    const QString personal = root() + "/Personal";
    // Moves the project from the acme workspace to the Personal folder under the vault root; the
    // slug launch keeps the folder name.
    QVERIFY(moveProjectFile(ws(), personal, project("Launch"), {}, kWrittenAt).ok());
    QVERIFY(exists(personal + "/Projects/launch/launch.md"));
    QVERIFY(!exists(ws() + "/Projects/launch/launch.md"));
    // The project file leaves acme, but the tasks subfolder and its task file stay in the old
    // folder.
    QVERIFY(exists(ws() + "/Projects/launch/tasks/task-1-write.md"));
}

void TestFormatsFiles::deleteRemovesFolder()
{
    QVERIFY(saveProjectFile(ws(), project("Launch"), {}, kWrittenAt).ok());
    model::Task task;
    task.id = "task-1";
    task.title = "Write";
    QVERIFY(writeTaskFile(ws() + "/Projects/launch/tasks", task).ok());
    // The folder goes with its tasks subfolder and the task file in it.
    QVERIFY(deleteProjectFolder(ws(), project("Launch")).ok());
    QVERIFY(!exists(ws() + "/Projects/launch"));
    // A project whose folder is already gone deletes without error.
    QVERIFY(deleteProjectFolder(ws(), project("Launch")).ok());
}

void TestFormatsFiles::templateRenameLeavesOneFile()
{
    model::FlowTemplate flow;
    flow.id = "tmpl-1";
    flow.name = "Launch";
    // First write with no old name gives Flows/launch.md.
    QVERIFY(writeTemplateFile(ws(), flow, {}).ok());
    flow.name = "Launch v2";
    // The fourth argument is the old name; its slug launch marks the file to drop once
    // launch-v2.md is written.
    const auto path = writeTemplateFile(ws(), flow, {}, "Launch");
    QVERIFY2(path.ok(), qPrintable(path.error()));
    QCOMPARE(QDir(ws() + "/Flows").entryList(QDir::Files), QStringList { "launch-v2.md" });

    // The same slug under another spelling: the one file is rewritten, not removed.
    flow.name = "LAUNCH v2!";
    QVERIFY(writeTemplateFile(ws(), flow, {}, "Launch v2").ok());
    QCOMPARE(QDir(ws() + "/Flows").entryList(QDir::Files), QStringList { "launch-v2.md" });
    // path still names launch-v2.md from the earlier write, so the new spelling landed in that
    // same file.
    QVERIFY(readAll(path.value()).contains("name: LAUNCH v2!"));

    // The file to delete is found from the template's current name, LAUNCH v2!, whose slug is
    // launch-v2.
    QVERIFY(deleteTemplateFile(ws(), flow).ok());
    QVERIFY(QDir(ws() + "/Flows").entryList(QDir::Files).isEmpty());
}

void TestFormatsFiles::runAndTaskFilesAreOverwritten()
{
    model::FlowRun run { "run-1", "tmpl-1", "proj-1", "Week 1" };
    model::Task task;
    task.id = "task-1-0";
    // A title long enough that its slug must be cut in the task file name below.
    task.title = QString("A very long task title that goes on and on well past fifty characters");
    task.status = model::TaskStatus::Pending;
    // First written as pending; the second write with Completed must replace this file.
    QVERIFY(writeRunFile(ws() + "/Projects/launch", run, {}, { task }).ok());
    task.status = model::TaskStatus::Completed;
    const auto runPath = writeRunFile(ws() + "/Projects/launch", run, {}, { task });
    QVERIFY(runPath.ok());
    QCOMPARE(runPath.value(), ws() + "/Projects/launch/week-1.md");
    // The last checklist line shows the full title with [x], so the second write replaced the
    // pending one.
    QVERIFY(readAll(runPath.value()).endsWith("- [x] " + task.title + "\n"));

    const auto taskPath = writeTaskFile(ws() + "/Tasks", task);
    QVERIFY(taskPath.ok());
    // The id task-1-0 comes first, then the title slug cut to 50 characters, which ends mid-word
    // at well-pa.
    QCOMPARE(fileNameOf(taskPath.value()), "task-1-0-a-very-long-task-title-that-goes-on-and-on-well-pa.md");
    task.status = model::TaskStatus::Cancelled;
    QVERIFY(writeTaskFile(ws() + "/Tasks", task).ok());
    // Writing the same task again rewrites its file, with the status stored as lowercase text.
    QCOMPARE(readFrontMatter(readAll(taskPath.value())).value("status"), "cancelled");
}

void TestFormatsFiles::writesThroughFileService()
{
    // The FileService overloads return results to wait on; both writes start before either is
    // waited for.
    host::FileService files;
    const QString docs = ws() + "/Docs";
    QVERIFY(QDir().mkpath(docs));
    // writeNote gets a full file path in the Docs folder made just above, with a title header key.
    auto note = writeNote(files, docs + "/a.md", "Body", { { "title", "A" } }, kNowMs);
    auto saved = saveProjectFile(files, ws(), project("Launch"), {}, kWrittenAt);
    note.waitForFinished();
    saved.waitForFinished();
    QVERIFY(note.result().ok());
    QVERIFY(saved.result().ok());
    QCOMPARE(readFrontMatter(readAll(docs + "/a.md")).value("title"), "A");

    // Outside the file scope nothing is written and the failure is reported.
    auto outside = writeTaskFile(files, "/etc/tarnwick-test", model::Task {});
    outside.waitForFinished();
    QVERIFY(!outside.result().ok());
    // A refused write must leave nothing at the target path.
    QVERIFY(!exists("/etc/tarnwick-test"));
}

QTEST_GUILESS_MAIN(TestFormatsFiles)
#include "tst_formats_files.moc"
