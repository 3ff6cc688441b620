// Every kind of vault file, written from a fixed record and compared byte for byte with a
// checked-in file in data/golden, then written to disk and read back by the readers.
#include "model/records/RecordJson.h"
#include "vault/DocumentText.h"
#include "vault/FrontMatter.h"
#include "vault/NoteFile.h"
#include "vault/PersonalDocFile.h"
#include "vault/ProjectFile.h"
#include "vault/ProjectReader.h"
#include "vault/RunFile.h"
#include "vault/TaskFile.h"
#include "vault/TemplateFile.h"
#include "vault/TemplateReader.h"
#include "vault/WelcomeNote.h"
#include "vault/WorkspaceDocScanner.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace tw;
using namespace tw::vault;

namespace {

constexpr qint64 kNowMs = 1767323045678; // 2026-01-02T03:04:05.678Z
const QString kNow = QStringLiteral("2026-01-02T03:04:05.678Z");
// Created and updated times differ, so checks can tell which one a writer or reader keeps.
const QString kCreated = QStringLiteral("2026-01-01T10:00:00.000Z");
const QString kUpdated = QStringLiteral("2026-01-01T11:00:00.000Z");

// Sets every project field, so project-full.md covers each header key the writer can emit.
model::Project fullProject()
{
    model::Project p;
    p.id = "proj-1767000000000";
    p.workspaceId = "ws-1";
    // Three area ids, matched by position with the area names of the first data row, whose middle
    // name is empty.
    p.areaIds = { "area-m", "area-x", "area-s" };
    p.name = QString::fromUtf8("Q3 Launch — EMEA!");
    p.description = "Launch the product in three markets.";
    p.goal = "500 sign-ups";
    p.owner = "Dana Reyes";
    p.startDate = "2026-07-01";
    p.dueDate = "2026-09-30";
    p.createdAt = kCreated;
    p.updatedAt = kUpdated;
    return p;
}

// Personal, paused project with no description, goal, owner, area or due date, for the file with
// optional keys left out.
model::Project minimalProject()
{
    model::Project p;
    p.id = "proj-1767000000001";
    p.workspaceId = "personal";
    p.scope = "personal";
    p.name = "Side quest";
    p.status = model::ProjectStatus::Paused;
    p.startDate = QString(); // set but empty: written as not set
    p.createdAt = kCreated;
    p.updatedAt = kUpdated;
    return p;
}

// Status is parsed from its text form; every task gets the id of run() as its run, and i gives the
// id suffix.
model::Task runTask(int i, const QString &title, const QString &status, int order)
{
    model::Task t;
    t.id = QStringLiteral("task-1767000000002-%1").arg(i);
    t.workflowRunId = "run-1767000000002";
    t.title = title;
    t.status = model::TaskStatus::fromText(status);
    t.order = order;
    return t;
}

model::FlowRun run()
{
    model::FlowRun r;
    r.id = "run-1767000000002";
    r.templateId = "tmpl-1767000000003";
    r.projectId = "proj-1767000000000";
    r.name = "Launch week 1";
    // Two run dependencies, cleared again for the run without tasks.
    r.dependsOnRunIds = { "run-1", "run-2" };
    r.createdAt = kCreated;
    r.updatedAt = kUpdated;
    return r;
}

// Given out of order: the file lists them by `order`.
QList<model::Task> runTasks()
{
    // Ids end -0 to -3 with matching order, so the file lists Write copy, Review copy, Publish,
    // Announce, and taskIds read back in id order.
    return { runTask(2, "Publish", "pending", 2), runTask(0, "Write copy", "completed", 0),
        runTask(3, "Announce", "review", 3), runTask(1, "Review copy", "in_progress", 1) };
}

// Tasks are given out of order; one depends on an id no task has, and only some assignees get
// names.
model::FlowTemplate flowTemplate()
{
    model::FlowTemplate f;
    f.id = "tmpl-1767000000003";
    f.workspaceId = "ws-1";
    f.name = "Launch flow";
    f.description = "Copy, review, publish.";
    f.tags = { "launch", "marketing" };
    f.flowDependsOnTemplateIds = { "tmpl-1" };
    f.createdAt = kCreated;
    f.updatedAt = kUpdated;

    model::TemplateTask review;
    review.id = "ttask-2";
    review.title = "Review copy";
    review.order = 1;
    review.dependsOn = { "ttask-1" };
    review.assigneeType = model::AssigneeKind::Human;
    review.humanId = "user_7";
    review.requiresReview = true;
    review.reviewerId = "user_9";
    review.areaId = "area-m"; // never written

    model::TemplateTask write;
    write.id = "ttask-1";
    // Quotes in the title and a backslash in the description fix how the writer escapes text.
    write.title = "Write \"hero\" copy";
    write.description = "Short and\\plain.";
    write.assigneeType = model::AssigneeKind::Agent;
    write.agentId = "copywriter";
    write.skillId = "write-copy";

    model::TemplateTask publish;
    publish.id = "ttask-3";
    publish.title = "Publish";
    publish.order = 2;
    // ttask-gone matches no task in the template, so the golden file fixes how an unknown
    // dependency is written.
    publish.dependsOn = { "ttask-2", "ttask-gone", "ttask-1" };
    publish.assigneeType = model::AssigneeKind::Agent;
    // An agent assignee with no agent id set.
    publish.requiresReview = true;

    model::TemplateTask celebrate;
    celebrate.id = "ttask-4";
    celebrate.title = "Celebrate";
    // No assignee and no dependencies.
    celebrate.order = 3;

    f.tasks = { review, write, publish, celebrate };
    return f;
}

// One name for the agent copywriter and one for the reviewer user_9; user_7 has none.
TemplateFileNames templateNames()
{
    return { { { "copywriter", "Casey Copy" } }, { { "user_9", "Rae Viewer" } } };
}

// No name, description or tasks, and updatedAt equals createdAt.
model::FlowTemplate bareTemplate()
{
    model::FlowTemplate f;
    f.id = "tmpl-1767000000005";
    f.workspaceId = "ws-1";
    f.createdAt = kCreated;
    f.updatedAt = kCreated;
    return f;
}

model::Task fullTask()
{
    // Starts from the second run task, so it keeps that task's id, run and order, then sets every
    // optional field.
    model::Task t = runTask(1, "Review copy: final pass", "in_progress", 1);
    t.priority = model::TaskPriority::High;
    t.parentTaskId = "task-1767000000002-0";
    t.dependsOn = { "task-1767000000002-0" };
    t.assigneeType = model::AssigneeKind::Agent;
    t.assigneeId = "copywriter";
    t.skillId = "write-copy";
    // A value padded with spaces, one of only spaces and a capitalised key, so the golden file
    // fixes how each is written.
    t.inputs = model::InputValues { { "targetAudience", "  Small teams  " }, { "notes", "   " },
        { "Url", "https://example.com" } };
    // Context text holding quotes and a newline, read back as JSON by taskAndRunHeadersReadBack.
    t.contextFiles = QList<model::ContextFile> { { "Business Context/company.md",
        "We make \"tools\".\nFor people.", 7 } };
    t.requiresReview = true;
    t.reviewerId = "user_9";
    t.tags = { "launch", "q3" };
    t.areaId = "area-m";
    t.dueDate = "2026-07-15";
    t.description = "Check tone and length.";
    t.output = "Looks good.";
    t.createdAt = kCreated;
    t.updatedAt = kUpdated;
    return t;
}

model::Task minimalTask()
{
    model::Task t;
    t.id = "task-1767000000006";
    // A personal task with empty optional fields, for the file with optional keys left out.
    t.isPersonal = true;
    t.title = "Call the printer";
    t.status = model::TaskStatus::Pending;
    t.skillId = QString(); // set but empty: left out
    t.inputs = model::InputValues {}; // no keys: no Inputs section
    t.contextFiles = QList<model::ContextFile> {}; // empty: left out
    t.output = QString(); // empty: no Output section
    t.createdAt = kCreated;
    t.updatedAt = kCreated;
    return t;
}

// The custom value holds a colon and the tags are bracketed text, so the writer must carry them
// through.
FrontMatter resavedHeader()
{
    // A header as read back from a document, saved again with a new title and scope.
    return { { "id", "doc-1" }, { "type", "doc" }, { "title", "Plan" }, { "tags", "[a, b]" },
        { "createdAt", kCreated }, { "updatedAt", kUpdated }, { "scope", "personal" },
        { "custom", "kept: as is" } };
}

// A missing file gives a marker text, so the compare fails naming the file instead of matching
// against nothing.
QString golden(const QString &name)
{
    // TW_TEST_DATA_DIR is a string-literal macro, joined to the folder name when compiling.
    QFile file(QStringLiteral(TW_TEST_DATA_DIR "/golden/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing golden file %1>").arg(name);
    return QString::fromUtf8(file.readAll());
}

QString vaultRoot()
{
    return QDir::homePath() + QStringLiteral("/vault");
}

} // namespace

class TestFormatsGolden : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function, wiping the vault the write and read-back tests fill.
    void init() { QDir(vaultRoot()).removeRecursively(); }

    void writesExactText_data();
    void writesExactText();
    void personalDocHasFreshUlid();

    void projectReadsBack();
    void templateReadsBack();
    void taskAndRunHeadersReadBack();
    void noteReadsBackAsDocument();
};

void TestFormatsGolden::writesExactText_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");

    // Names are paired with the project's area ids by position; the empty middle one belongs to
    // area-x.
    const QStringList areaNames { "Marketing", "", "Sales" };
    QTest::newRow("project, every key")
        << "project-full.md" << projectFileText(fullProject(), areaNames, kNow);
    QTest::newRow("project, optional keys left out")
        << "project-minimal.md" << projectFileText(minimalProject(), { "", "" }, kNow);
    QTest::newRow("run with checklist")
        << "run.md" << runFileText(run(), { "Launch flow", fullProject().name }, runTasks());
    // A run with no template, no dependencies and Completed status, written with no tasks and no
    // template name.
    model::FlowRun plain = run();
    plain.id = "run-1767000000004";
    plain.templateId.clear();
    plain.name = "Tasks";
    plain.status = model::FlowRunStatus::Completed;
    plain.dependsOnRunIds.clear();
    QTest::newRow("run without tasks")
        << "run-empty.md" << runFileText(plain, { {}, fullProject().name }, {});
    QTest::newRow("template") << "template.md" << templateFileText(flowTemplate(), templateNames());
    QTest::newRow("template without tasks") << "template-bare.md" << templateFileText(bareTemplate(), {});
    QTest::newRow("task, every key") << "task-full.md" << taskFileText(fullTask());
    QTest::newRow("task, optional keys left out") << "task-minimal.md" << taskFileText(minimalTask());
    // Only scope and projectId are given; id, type and times come from the writer and kNowMs.
    QTest::newRow("new note") << "note.md"
                              << noteText("Body line one.\n",
                                     { { "scope", "workspace" }, { "projectId", "proj-1767000000000" } },
                                     kNowMs);
    FrontMatter header = resavedHeader();
    QTest::newRow("note saved again, type forced")
        << "note-resaved.md" << noteText("# Plan\n", header, kNowMs);
    // Each call draws a new random id, so its 26-character line becomes ULID before comparing, as
    // the golden file holds.
    QString personal = personalDocText("2026-01-02 Daily briefing.md", "## Today\nNothing urgent.\n", kNowMs);
    personal.replace(
        QRegularExpression("^id: [0-9A-Z]{26}$", QRegularExpression::MultilineOption), "id: ULID");
    QTest::newRow("personal document") << "personal-doc.md" << personal;
    QTest::newRow("welcome note") << "welcome.md" << welcomeNoteText(kNow);
}

void TestFormatsGolden::writesExactText()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    // Compared as UTF-8 bytes, so any differing character or line ending fails.
    QCOMPARE(text.toUtf8(), golden(file).toUtf8());
}

void TestFormatsGolden::personalDocHasFreshUlid()
{
    const auto path = writePersonalDoc(vaultRoot(), "2026-01-02 Email summary.md", "text", kNowMs);
    QVERIFY2(path.ok(), qPrintable(path.error()));
    // The file keeps the given name and goes under Personal/Docs of the vault root.
    QCOMPARE(path.value(), vaultRoot() + "/Personal/Docs/2026-01-02 Email summary.md");
    QFile file(path.value());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const FrontMatter header = readFrontMatter(text);
    // 26 characters from the ULID alphabet, which leaves out I, L, O and U.
    QVERIFY(QRegularExpression("^[0-9A-HJKMNP-TV-Z]{26}$").match(header.value("id")).hasMatch());
    // The body read back is the text as given, with the header removed.
    QCOMPARE(documentBody(text), "text");
    // The personal tag is added without being asked for.
    QCOMPARE(documentTags(header), QStringList { "personal" });

    // A name that climbs out of the Docs folder is refused.
    QVERIFY(!writePersonalDoc(vaultRoot(), "../escape.md", "x", kNowMs).ok());
}

void TestFormatsGolden::projectReadsBack()
{
    const QString ws = vaultRoot() + "/acme";
    model::Project project = fullProject();
    // Three lines, the last with a colon, to test how a multi-line description survives the
    // header.
    project.description = "First line\nsecond line\nthird: has a colon";
    QVERIFY(saveProjectFile(ws, project, { "Marketing" }, kNow).ok());

    // The reader sees the first line of a multi-line description only.
    model::Project known = project;
    // Compares the files under ws with the known projects and reports changed or vanished ones.
    ProjectChanges changes = readProjectChanges(ws, { known });
    // Status reads back as Active, although fullProject sets none.
    const ProjectUpdate firstLine { project.id, project.name, "First line", model::ProjectStatus::Active };
    QCOMPARE(changes.updates, QList<ProjectUpdate> { firstLine });
    QCOMPARE(changes.deletions, QStringList {});

    known.description = "First line";
    // Once the known description is the first line only, the file matches and no change is
    // reported.
    QCOMPARE(readProjectChanges(ws, { known }), ProjectChanges {});

    // The personal pick-up takes every header field back.
    const QString personal = vaultRoot() + "/Personal";
    QVERIFY(createProjectFile(personal, fullProject(), { "Marketing" }, kNow).ok());
    // No known projects, so the file counts as new and is taken in at kNow.
    const QList<model::Project> found = readNewPersonalProjects(personal, {}, kNow);
    QCOMPARE(found.size(), 1);
    // The personal read-back drops area ids, sets workspace and scope to personal and stamps
    // updatedAt with kNow.
    model::Project expected = fullProject();
    expected.workspaceId = "personal";
    expected.scope = "personal";
    expected.areaIds.clear();
    expected.updatedAt = kNow;
    QCOMPARE(found.first(), expected);
}

void TestFormatsGolden::templateReadsBack()
{
    const QString ws = vaultRoot() + "/acme";
    const model::FlowTemplate flow = flowTemplate();
    const auto path = writeTemplateFile(ws, flow, templateNames());
    QVERIFY2(path.ok(), qPrintable(path.error()));
    // The file name is the slug of Launch flow.
    QCOMPARE(path.value(), ws + "/Flows/launch-flow.md");

    // Known: the file matches, the area override not being part of it.
    QCOMPARE(readTemplateChanges(ws, "ws-1", { flow }, kNow), TemplateChanges {});

    // Unknown: an addition with everything the file holds.
    const TemplateChanges changes = readTemplateChanges(ws, "ws-1", {}, kNow);
    QCOMPARE(changes.additions.size(), 1);
    model::FlowTemplate expected = flow;
    // Tags and task area ids are not read back from the file.
    expected.tags.clear();
    for (model::TemplateTask &task : expected.tasks)
        task.areaId.reset();
    QCOMPARE(changes.additions.first(), expected);
}

void TestFormatsGolden::taskAndRunHeadersReadBack()
{
    const model::Task task = fullTask();
    // Parsed from the text alone, with nothing written to disk.
    const FrontMatter header = readFrontMatter(taskFileText(task));
    QCOMPARE(header.value("title"), task.title);
    QCOMPARE(parseJsonStringList(header.value("dependsOn")), std::optional<QStringList>(task.dependsOn));
    QCOMPARE(parseJsonStringList(header.value("tags")), std::optional<QStringList>(task.tags));
    const auto files = parseJson(header.value("contextFiles"));
    QVERIFY(files);
    QCOMPARE(model::json::toContextFiles(*files), *task.contextFiles);

    // With no names given, templateName falls back to the template id.
    const FrontMatter runHeader = readFrontMatter(runFileText(run(), {}, runTasks()));
    QCOMPARE(runHeader.value("templateName"), run().templateId);
    // Task ids listed in order, whatever order the tasks were given in.
    QCOMPARE(parseJsonStringList(runHeader.value("taskIds")),
        std::optional<QStringList>({ "task-1767000000002-0", "task-1767000000002-1", "task-1767000000002-2",
            "task-1767000000002-3" }));

    const auto written = writeTaskFile(vaultRoot() + "/acme/Tasks", task);
    QVERIFY2(written.ok(), qPrintable(written.error()));
    // Task id, then the slug of its title with the colon dropped.
    QCOMPARE(written.value(), vaultRoot() + "/acme/Tasks/task-1767000000002-1-review-copy-final-pass.md");
}

void TestFormatsGolden::noteReadsBackAsDocument()
{
    const QString docs = vaultRoot() + "/acme/Docs";
    QVERIFY(QDir().mkpath(docs));
    QVERIFY(writeNote(docs + "/plan.md", "# Plan\n\nShip **it**.\n", resavedHeader(), kNowMs).ok());
    // Scans the workspace for documents, giving them workspace ws-1 and kNow.
    const QList<model::VaultDoc> docsRead = scanWorkspaceDocs(vaultRoot() + "/acme", "ws-1", kNow);
    QCOMPARE(docsRead.size(), 1);
    const model::VaultDoc &doc = docsRead.first();
    QCOMPARE(doc.filePath, docs + "/plan.md");
    QCOMPARE(doc.workspaceId, "ws-1");
    QCOMPARE(doc.title, "Plan");
    // The preview takes the first text line after the heading, with the bold markers removed.
    QCOMPARE(doc.preview, "Ship it.");
    // The bracketed tags text reads back as a list.
    QCOMPARE(doc.tags, QStringList({ "a", "b" }));
    QCOMPARE(doc.createdAt, kCreated);
    // updatedAt is the time of the new write, not the header's kUpdated, while createdAt is kept.
    QCOMPARE(doc.updatedAt, kNow);
    // The body keeps the blank line that follows the header.
    QCOMPARE(doc.body, std::optional<QString>("\n# Plan\n\nShip **it**.\n"));
    // The header had no projectId, so the document has none.
    QVERIFY(!doc.projectId);
}

QTEST_GUILESS_MAIN(TestFormatsGolden)
#include "tst_formats_golden.moc"
