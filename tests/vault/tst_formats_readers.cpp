// The readers against the files people and other programs leave in a vault: odd encodings,
// broken headers and JSON, folders where files should be, huge and unreadable files.
#include "vault/ProjectFile.h"
#include "vault/ProjectReader.h"
#include "vault/TemplateFile.h"
#include "vault/TemplateReader.h"
#include "vault/WorkspaceDocScanner.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QThreadPool>

#include <unistd.h>

using namespace tw;
using namespace tw::vault;

namespace {

constexpr qint64 kNowMs = 1767323045678;
// Fixed "now" handed to every reader, so any expected time that no file supplies must equal this
// string.
const QString kNow = QStringLiteral("2026-01-02T03:04:05.678Z");

// Workspace root under the home folder; init deletes the whole vault folder above it before each
// test function, so no file outlives its test.
QString ws()
{
    return QDir::homePath() + QStringLiteral("/vault/acme");
}

// Writes the bytes, replacing any earlier content, after creating the folders above the path; a
// QVERIFY failure here returns only from this helper, so the calling test carries on and fails at
// its own checks.
void put(const QString &path, const QByteArray &bytes)
{
    // Every path given here contains a slash, so the part before the last one is the folder to
    // create.
    QDir().mkpath(path.left(path.lastIndexOf('/')));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A project record as the readers receive it; the files in the tests below repeat or change its
// name "Alpha" and description "About it" to decide whether a change is reported.
model::Project project(const QString &id, const QString &name)
{
    model::Project p;
    p.id = id;
    p.workspaceId = "ws-1";
    p.name = name;
    p.description = "About it";
    p.createdAt = kNow;
    p.updatedAt = kNow;
    return p;
}

// A template record with one task that carries an area and one upstream dependency;
// templateChanges checks that the area, which the written file does not hold, survives an update.
model::FlowTemplate flow(const QString &id, const QString &name)
{
    model::FlowTemplate f;
    f.id = id;
    f.workspaceId = "ws-1";
    f.name = name;
    f.description = "Steps";
    model::TemplateTask task;
    task.id = "ttask-1";
    task.title = "Draft";
    task.areaId = "area-1";
    f.tasks = { task };
    f.flowDependsOnTemplateIds = { "tmpl-up" };
    f.createdAt = kNow;
    f.updatedAt = kNow;
    return f;
}

// With every permission removed, a normal user cannot open the file but the superuser still can,
// so the expected results depend on this check.
bool canMakeUnreadable()
{
    return ::geteuid() != 0; // the superuser reads every file
}

} // namespace

// Needed so ProjectChanges can be a QTest data column and a QCOMPARE operand.
Q_DECLARE_METATYPE(tw::vault::ProjectChanges)

class TestFormatsReaders : public QObject {
    Q_OBJECT
private slots:
    void init() { QDir(QDir::homePath() + "/vault").removeRecursively(); }

    void docScanSurvivesBadFiles();
    void docScanTimesFallBack_data();
    void docScanTimesFallBack();
    void docScanWithoutDocsFolder();
    void docScanOffThread();

    void projectsWithoutProjectsFolder();
    void projectChanges_data();
    void projectChanges();
    void projectsFoundOnlyOnDisk();
    void personalPickUp();

    void templatesWithoutFlowsFolder();
    void templateChanges_data();
    void templateChanges();
    void templatesFoundOnlyOnDisk();
};

// The expected titles follow file-name order; the non-UTF-8 file, the folder named like a
// document, the .txt file and the file in a subfolder never appear, and neither does the locked
// file when it really cannot be read.
void TestFormatsReaders::docScanSurvivesBadFiles()
{
    const QString docs = ws() + "/Docs/";
    put(docs + "a-crlf.md", "---\r\ntitle: Crlf\r\ntags: [x]\r\n---\r\nBody\r\n");
    put(docs + "b-bom.md", "\xEF\xBB\xBF---\ntitle: Bom\n---\nBody\n");
    put(docs + "c-latin1.md", "---\ntitle: Caf\xE9\n---\n");
    put(docs + "d-open-header.md", "---\ntitle: Never closed\nBody\n");
    // Five mebibytes of text after the header: the body must come back whole while the preview is
    // cut.
    put(docs + "e-huge.md", "---\ntitle: Huge\n---\n" + QByteArray(5 * 1024 * 1024, 'a') + "\n");
    // A folder whose name ends in .md must be skipped, not opened as a file.
    QDir().mkpath(docs + "f-folder.md");
    put(docs + "g-locked.md", "---\ntitle: Locked\n---\n");
    put(docs + "h-notes.txt", "not markdown");
    put(docs + "sub/i-nested.md", "---\ntitle: Nested\n---\n");
    put(docs + "weekly-notes.md", "Just text, no heading.\n");
    // An empty permission set makes the file unreadable for normal users; the scan must then leave
    // it out rather than fail.
    if (canMakeUnreadable())
        QFile::setPermissions(docs + "g-locked.md", QFileDevice::Permissions {});

    // kNow fills createdAt and updatedAt for documents whose header gives no times.
    const QList<model::VaultDoc> found = scanWorkspaceDocs(ws(), "ws-1", kNow);
    QStringList titles;
    for (const model::VaultDoc &doc : found)
        titles << doc.title;
    // The unclosed header yields no title, so the file name is used: "d-open-header.md" loses
    // ".md" and its dashes become spaces, giving "d open header".
    QStringList expected { "Crlf", "Bom", "d open header", "Huge" };
    if (!canMakeUnreadable())
        expected << "Locked";
    // No header and no heading, so "weekly-notes.md" becomes "weekly notes" the same way.
    expected << "weekly notes";
    QCOMPARE(titles, expected);

    // found[0] is the CRLF file; its bracketed tags "[x]" read as the one tag "x".
    QCOMPARE(found[0].tags, QStringList { "x" });
    // After the header the body keeps its own CRLF line endings.
    QCOMPARE(found[0].body, std::optional<QString>("Body\r\n"));
    QCOMPARE(found[1].body, std::optional<QString>("Body\n"));
    // A header that never closes is body text, so nothing of the document is hidden.
    QCOMPARE(found[2].preview, "--- title: Never closed Body");
    // The preview stops at 180 characters while the body keeps every character plus the final
    // newline.
    QCOMPARE(found[3].preview.size(), 180);
    QCOMPARE(found[3].body->size(), 5 * 1024 * 1024 + 1);
}

void TestFormatsReaders::docScanTimesFallBack_data()
{
    // Each row gives header lines and the times the scan must report, with kNow as the last
    // resort.
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("updatedAt");
    QTest::addColumn<QString>("createdAt");
    QTest::newRow("both") << QByteArray("createdAt: c\nupdatedAt: u\n") << "u"
                          << "c";
    // With only createdAt, updatedAt takes the created time: "c" fills both.
    QTest::newRow("created only") << QByteArray("createdAt: c\n") << "c"
                                  << "c";
    // With only updatedAt, createdAt does not borrow it but falls to kNow.
    QTest::newRow("updated only") << QByteArray("updatedAt: u\n") << "u" << kNow;
    // Keys with blank values count as missing, whether a space follows the colon or not.
    QTest::newRow("blank values") << QByteArray("createdAt: \nupdatedAt:\n") << kNow << kNow;
    QTest::newRow("none") << QByteArray() << kNow << kNow;
}

void TestFormatsReaders::docScanTimesFallBack()
{
    QFETCH(QByteArray, header);
    QFETCH(QString, updatedAt);
    QFETCH(QString, createdAt);
    // The row's header lines sit between two fences; the "none" row gives an empty header,
    // "---\n---\n".
    put(ws() + "/Docs/doc.md", "---\n" + header + "---\nText\n");
    const QList<model::VaultDoc> found = scanWorkspaceDocs(ws(), "ws-1", kNow);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0].updatedAt, updatedAt);
    QCOMPARE(found[0].createdAt, createdAt);
}

// Both a missing Docs folder and a Docs entry that is a plain file must give an empty list, not an
// error.
void TestFormatsReaders::docScanWithoutDocsFolder()
{
    QVERIFY(scanWorkspaceDocs(ws(), "ws-1", kNow).isEmpty());
    // Docs being a file is a listing failure too.
    put(ws() + "/Docs", "not a folder");
    QVERIFY(scanWorkspaceDocs(ws(), "ws-1", kNow).isEmpty());
}

// The overload taking a pool returns a future; waitForFinished blocks until the scan has run on a
// pool thread.
void TestFormatsReaders::docScanOffThread()
{
    put(ws() + "/Docs/one.md", "# One\n");
    QThreadPool pool;
    auto future = scanWorkspaceDocs(&pool, ws(), "ws-1", kNow);
    future.waitForFinished();
    QCOMPARE(future.result().size(), 1);
    // No header, so the level-1 heading "# One" gives the title.
    QCOMPARE(future.result().first().title, "One");
}

// A missing Projects folder reports nothing, not a deletion of every record;
// templatesWithoutFlowsFolder expects the opposite for templates.
void TestFormatsReaders::projectsWithoutProjectsFolder()
{
    QDir().mkpath(ws());
    QCOMPARE(readProjectChanges(ws(), { project("proj-1", "Alpha") }), ProjectChanges {});
}

void TestFormatsReaders::projectChanges_data()
{
    QTest::addColumn<QByteArray>("file"); // Projects/alpha/alpha.md; empty: no folder at all
    QTest::addColumn<ProjectChanges>("expected");

    const ProjectChanges none;
    // With Projects present but the record's folder gone, the record's id is listed for deletion.
    QTest::newRow("folder gone") << QByteArray() << ProjectChanges { {}, { "proj-1" } };
    QTest::newRow("same as record") << QByteArray(
        "---\nid: proj-1\ntype: project\nname: Alpha\ndescription: About it\nstatus: active\n---\n")
                                    << none;
    // A file without a header changes nothing and, since its folder exists, deletes nothing
    // either.
    QTest::newRow("no header") << QByteArray("# Alpha\n") << none;
    // A file in the record's folder that names another id is neither an update for that id nor a
    // deletion of the record.
    QTest::newRow("other id") << QByteArray("---\nid: proj-2\ntype: project\nname: Beta\n---\n") << none;
    QTest::newRow("other type") << QByteArray("---\nid: proj-1\ntype: note\nname: Beta\n---\n") << none;
    // A header that is not valid UTF-8 is ignored as a whole.
    QTest::newRow("not UTF-8") << QByteArray("---\nid: proj-1\ntype: project\nname: B\xE9ta\n---\n") << none;
    // An explicitly blank description becomes an empty string, and the status text goes through
    // fromText unchanged.
    QTest::newRow("edited, status taken as written")
        << QByteArray("---\nid: proj-1\ntype: project\nname: Alpha 2\ndescription:\nstatus: someday\n---\n")
        << ProjectChanges { { { "proj-1", "Alpha 2", "", model::ProjectStatus::fromText("someday") } }, {} };
    // Blank name and status, and an absent description key, all leave the record's values, so
    // nothing differs.
    QTest::newRow("blank name and status, no description key keep the record's")
        << QByteArray("---\nid: proj-1\ntype: project\nname:\nstatus:\n---\n") << none;
    // Only status is given; name and description in the update come from the record.
    QTest::newRow("CRLF") << QByteArray("---\r\nid: proj-1\r\ntype: project\r\nstatus: paused\r\n---\r\n")
                          << ProjectChanges {
                                 { { "proj-1", "Alpha", "About it", model::ProjectStatus::Paused } }, {}
                             };
    QTest::newRow("header never closes")
        << QByteArray("---\nid: proj-1\ntype: project\nstatus: paused\n") << none;
}

void TestFormatsReaders::projectChanges()
{
    QFETCH(QByteArray, file);
    QFETCH(ProjectChanges, expected);
    // Projects always exists, so the "folder gone" row tests a missing project folder, not a
    // missing Projects folder.
    QDir().mkpath(ws() + "/Projects");
    if (!file.isEmpty())
        put(ws() + "/Projects/alpha/alpha.md", file);
    QCOMPARE(readProjectChanges(ws(), { project("proj-1", "Alpha") }), expected);
}

// Only beta and gamma become updates: alpha matches its record, copy repeats a known id,
// gamma-again repeats proj-3 after gamma, notes is not a project, odd's file name differs from its
// folder and loose.md is not in a folder.
void TestFormatsReaders::projectsFoundOnlyOnDisk()
{
    const QString projects = ws() + "/Projects/";
    put(projects + "alpha/alpha.md",
        "---\nid: proj-1\ntype: project\nname: Alpha\ndescription: About it\n---\n");
    put(projects + "beta/beta.md", "---\nid: proj-2\ntype: project\n---\n");
    put(projects + "copy/copy.md", "---\nid: proj-1\ntype: project\nname: Copy of alpha\n---\n");
    put(projects + "gamma/gamma.md",
        "---\nid: proj-3\ntype: project\nname: Gamma\ndescription: G\nstatus: paused\n---\n");
    put(projects + "gamma-again/gamma-again.md", "---\nid: proj-3\ntype: project\nname: Gamma again\n---\n");
    put(projects + "notes/notes.md", "---\nid: doc-1\ntype: note\n---\n");
    put(projects + "odd/other-name.md", "---\nid: proj-4\ntype: project\n---\n");
    put(projects + "loose.md", "---\nid: proj-5\ntype: project\n---\n");

    const ProjectChanges changes = readProjectChanges(ws(), { project("proj-1", "Alpha") });
    const QList<ProjectUpdate> expected {
        { "proj-2", "beta", "", model::ProjectStatus::Active },
        { "proj-3", "Gamma", "G", model::ProjectStatus::Paused },
    };
    QCOMPARE(changes.updates, expected);
    QCOMPARE(changes.deletions, QStringList {});
}

// Of three files only new is picked up: known's id is already listed and broken's header never
// closes.
void TestFormatsReaders::personalPickUp()
{
    const QString personal = QDir::homePath() + "/vault/Personal";
    const QString projects = personal + "/Projects/";
    put(projects + "known/known.md", "---\nid: proj-1\ntype: project\nname: Known\n---\n");
    put(projects + "new/new.md",
        "---\nid: proj-2\ntype: project\nname:\ndescription: D\ngoal: G\nowner: O\nstartDate: 2026-02-01\n"
        "dueDate:\nstatus: someday\ncreatedAt: c\n---\n");
    put(projects + "broken/broken.md", "---\nid: proj-3\ntype: project\n");

    // The ids passed are those already known; each other project file becomes a personal project
    // stamped with kNow.
    const QList<model::Project> found = readNewPersonalProjects(personal, { "proj-1" }, kNow);
    QCOMPARE(found.size(), 1);
    model::Project expected;
    expected.id = "proj-2";
    expected.workspaceId = "personal";
    expected.scope = "personal";
    // The blank name falls back to the folder name "new", the blank dueDate stays unset, and
    // "someday" becomes Active here, unlike in projectChanges where it is passed through fromText.
    expected.name = "new";
    expected.description = "D";
    expected.goal = "G";
    expected.owner = "O";
    expected.startDate = "2026-02-01";
    expected.status = model::ProjectStatus::Active;
    expected.createdAt = "c";
    expected.updatedAt = kNow;
    QCOMPARE(found.first(), expected);
    // A vault folder that does not exist gives an empty list.
    QVERIFY(readNewPersonalProjects(QDir::homePath() + "/vault/Missing", {}, kNow).isEmpty());
}

// With no Flows folder every template record is listed for deletion.
void TestFormatsReaders::templatesWithoutFlowsFolder()
{
    QDir().mkpath(ws());
    const TemplateChanges changes
        = readTemplateChanges(ws(), "ws-1", { flow("tmpl-1", "A"), flow("tmpl-2", "B") }, kNow);
    QCOMPARE(changes.deletions, QStringList({ "tmpl-1", "tmpl-2" }));
    QVERIFY(changes.updates.isEmpty() && changes.additions.isEmpty());
}

void TestFormatsReaders::templateChanges_data()
{
    QTest::addColumn<QByteArray>("file"); // Flows/launch.md; empty: no file
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<bool>("updated");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("taskCount");
    QTest::addColumn<QStringList>("dependencies");

    // Text as written for the record; the rows below edit pieces of it, so each differs from the
    // record in one place.
    const QByteArray same = templateFileText(flow("tmpl-1", "Launch"), {}).toUtf8();
    const QStringList up { "tmpl-up" };
    QTest::newRow("file gone") << QByteArray() << true << false << "" << 0 << QStringList {};
    QTest::newRow("as written") << same << false << false << "" << 0 << QStringList {};
    // Any update carries the whole template: name, the record's one task and its dependency.
    QTest::newRow("renamed") << QByteArray(same).replace("name: Launch", "name: Launch v2") << false << true
                             << "Launch v2" << 1 << up;
    model::FlowTemplate emptied = flow("tmpl-1", "Launch");
    emptied.tasks.clear();
    // An empty task list in the file is a real change, unlike task text that cannot be read.
    QTest::newRow("tasks emptied") << templateFileText(emptied, {}).toUtf8() << false << true << "Launch" << 0
                                   << up;
    // Task JSON that does not parse keeps the record's tasks, so nothing differs and no update is
    // made.
    QTest::newRow("unparseable tasks keep the record's") << QByteArray(same).replace("tasks: [",
        "tasks: [oops") << false << false << "" << 0 << QStringList {};
    // The second replacement closes the added object, so the value is valid JSON of the wrong
    // kind.
    QTest::newRow("tasks not a list keep the record's")
        << QByteArray(same).replace("tasks: [", "tasks: {\"a\":[").replace("}]\n---", "}]}\n---") << false
        << false << "" << 0 << QStringList {};
    QTest::newRow("unparseable dependencies keep the record's")
        << QByteArray(same).replace("flowDependsOnTemplateIds: [", "flowDependsOnTemplateIds: [tmpl") << false
        << false << "" << 0 << QStringList {};
    // A readable new dependency list replaces the record's.
    QTest::newRow("dependencies changed")
        << QByteArray(same).replace("[\"tmpl-up\"]", "[\"tmpl-a\",\"tmpl-b\"]") << false << true << "Launch"
        << 1 << QStringList { "tmpl-a", "tmpl-b" };
    // Under another id the file neither updates nor deletes tmpl-1.
    QTest::newRow("other id") << QByteArray(same).replace("id: tmpl-1", "id: tmpl-9") << false << false << ""
                              << 0 << QStringList {};
    QTest::newRow("no header") << QByteArray("# Launch\n") << false << false << "" << 0 << QStringList {};
}

void TestFormatsReaders::templateChanges()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, deleted);
    QFETCH(bool, updated);
    QFETCH(QString, name);
    QFETCH(int, taskCount);
    QFETCH(QStringList, dependencies);
    // Flows always exists, so a missing launch.md tests one missing template file, not a missing
    // folder.
    QDir().mkpath(ws() + "/Flows");
    if (!file.isEmpty())
        put(ws() + "/Flows/launch.md", file);

    const TemplateChanges changes = readTemplateChanges(ws(), "ws-1", { flow("tmpl-1", "Launch") }, kNow);
    QCOMPARE(changes.deletions, deleted ? QStringList { "tmpl-1" } : QStringList {});
    QCOMPARE(changes.updates.size(), updated ? 1 : 0);
    if (updated) {
        // Checked only when an update is expected; the other rows test the counts alone.
        const TemplateUpdate &update = changes.updates.first();
        QCOMPARE(update.name, name);
        QCOMPARE(update.description, "Steps");
        QCOMPARE(update.tasks.size(), taskCount);
        if (taskCount > 0)
            QCOMPARE(update.tasks.first().areaId, std::optional<QString>("area-1")); // not in the file, kept
        QCOMPARE(update.flowDependsOnTemplateIds, dependencies);
    }
}

// Only broken-json and named are added: launch matches its record, copied-launch repeats tmpl-1,
// note is not a template and folder.md is a folder.
void TestFormatsReaders::templatesFoundOnlyOnDisk()
{
    const QString flows = ws() + "/Flows/";
    put(flows + "launch.md", templateFileText(flow("tmpl-1", "Launch"), {}).toUtf8());
    put(flows + "copied-launch.md", templateFileText(flow("tmpl-1", "Copied"), {}).toUtf8());
    put(flows + "broken-json.md",
        "---\r\nid: tmpl-2\r\ntype: flow-template\r\ntasks: [{\r\nflowDependsOnTemplateIds: nope\r\n---\r\n");
    put(flows + "named.md",
        "---\nid: tmpl-3\ntype: flow-template\nname: Named\ndescription: D\ncreatedAt: c\n"
        "tasks: [{\"id\":\"t\",\"title\":\"T\",\"order\":0}]\n---\n");
    put(flows + "note.md", "---\nid: doc-1\ntype: note\n---\n");
    QDir().mkpath(flows + "folder.md");

    const TemplateChanges changes = readTemplateChanges(ws(), "ws-1", { flow("tmpl-1", "Launch") }, kNow);
    QVERIFY(changes.updates.isEmpty());
    QVERIFY(changes.deletions.isEmpty());
    QCOMPARE(changes.additions.size(), 2);

    // Additions appear in file-name order here, broken-json before named.
    const model::FlowTemplate &broken = changes.additions[0];
    QCOMPARE(broken.id, "tmpl-2");
    QCOMPARE(broken.workspaceId, "ws-1");
    // The CRLF header is read, but with no name the file name without ".md" is used, and
    // unreadable tasks and dependencies leave both lists empty.
    QCOMPARE(broken.name, "broken-json");
    QCOMPARE(broken.description, "");
    QVERIFY(broken.tasks.isEmpty());
    QVERIFY(broken.flowDependsOnTemplateIds.isEmpty());
    QCOMPARE(broken.createdAt, kNow);
    QCOMPARE(broken.updatedAt, kNow);

    const model::FlowTemplate &named = changes.additions[1];
    QCOMPARE(named.name, "Named");
    QCOMPARE(named.description, "D");
    QCOMPARE(named.tasks.size(), 1);
    QCOMPARE(named.tasks.first().title, "T");
    // createdAt comes from the file while updatedAt is always kNow.
    QCOMPARE(named.createdAt, "c");
    QCOMPARE(named.updatedAt, kNow);
    // Fields the file lacks stay empty or unset.
    QVERIFY(named.tags.isEmpty() && !named.areaId);
}

QTEST_GUILESS_MAIN(TestFormatsReaders)
#include "tst_formats_readers.moc"
