// The pure rules behind the vault watcher: where a watched path goes, which task a deleted file
// named, and what a changed file's header does to the record it mirrors.

#include "vault/ChangedFileRules.h"
#include "vault/WatchedPath.h"

#include <QtTest>

using namespace tw;
using namespace tw::vault;
using Handler = WatchedPath::Handler;

// Registers the enum as a meta-type so it can be a test data column read by QFETCH.
Q_DECLARE_METATYPE(tw::vault::WatchedPath::Handler)

namespace {

// Wraps header lines in "---" fences so readFrontMatter gets a whole front-matter block: "name: X"
// becomes "---\nname: X\n---\n".
FrontMatter header(const QString &text)
{
    return readFrontMatter("---\n" + text + "\n---\n");
}

} // namespace

class TestChangedFileRules : public QObject {
    Q_OBJECT

private slots:
    void placeWatchedPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("vaultChange");
        QTest::addColumn<QString>("topFolder");
        QTest::addColumn<Handler>("handler");
        // The root is written here without a trailing slash, while the root passed to
        // placeWatchedPath ends in one, so both forms meet in each row.
        const QString v = "/home/u/Documents/Vault";
        QTest::newRow("project file")
            << v + "/acme/Projects/launch/launch.md" << true << "acme" << Handler::Projects;
        QTest::newRow("flow file") << v + "/acme/Flows/review.md" << true << "acme" << Handler::Flows;
        QTest::newRow("document in a sub-folder")
            << v + "/acme/Docs/a/b.md" << true << "acme" << Handler::Docs;
        // Backslashes count as separators: the path is placed like its forward-slash form.
        QTest::newRow("backslashes") << v + "\\acme\\Docs\\x.md" << true << "acme" << Handler::Docs;
        QTest::newRow("tasks folder has no handler")
            << v + "/acme/Tasks/t.md" << true << "acme" << Handler::None;
        // A path naming only the top folder is still a vault change, but it has no top folder or
        // handler to report.
        QTest::newRow("one part only") << v + "/acme" << true << "" << Handler::None;
        QTest::newRow("personal docs") << v + "/Personal/Docs/x.md" << true << "Personal" << Handler::Docs;
        // Anything inside the keelhouse folder, or the folder itself, is not a vault change at
        // all.
        QTest::newRow("inside keelhouse") << v + "/keelhouse/logs/x.md" << false << "" << Handler::None;
        QTest::newRow("keelhouse folder itself") << v + "/keelhouse" << false << "" << Handler::None;
        QTest::newRow("outside the vault")
            << "/home/u/Documents/Other/acme/Docs/x.md" << false << "" << Handler::None;
        // "Vault2" starts with the root's text but is not under it, so it is outside the vault.
        QTest::newRow("a sibling named like the vault")
            << v + "2/acme/Docs/x.md" << false << "" << Handler::None;
    }
    void placeWatchedPath()
    {
        QFETCH(QString, path);
        QFETCH(bool, vaultChange);
        QFETCH(QString, topFolder);
        QFETCH(Handler, handler);
        const WatchedPath place = vault::placeWatchedPath("/home/u/Documents/Vault/", path);
        QCOMPARE(place.isVaultChange, vaultChange);
        QCOMPARE(place.topFolder, topFolder);
        QCOMPARE(place.handler, handler);
        // The placed path holds forward slashes only, whatever separators came in.
        QVERIFY(!place.path.contains('\\'));
    }

    void taskIdsFromFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("ids");
        // Ids are listed longest first: a second number yields both the longer id and the plain
        // task id, because that number could just as well begin the title, as in the 2024 row.
        QTest::newRow("plain task") << "task-1700-write-brief.md" << QStringList { "task-1700" };
        QTest::newRow("task of a run")
            << "task-1700-2-write-brief.md" << QStringList { "task-1700-2", "task-1700" };
        QTest::newRow("title starting with digits")
            << "task-1700-2024-report.md" << QStringList { "task-1700-2024", "task-1700" };
        QTest::newRow("not a task file") << "notes.md" << QStringList {};
        QTest::newRow("no digits") << "task-abc.md" << QStringList {};
    }
    void taskIdsFromFileName()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, ids);
        QCOMPARE(vault::taskIdsFromFileName(name), ids);
    }

    void projectFileChange_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("changes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("status");
        // The record is name Launch, description Ship, status paused, set in the test body. A
        // header that repeats it yields no change, so the empty expected fields are never read.
        QTest::newRow("as the record: nothing")
            << "name: Launch\ndescription: Ship\nstatus: paused" << false << ""
            << ""
            << "";
        // A status the rules do not know becomes "active", and that alone counts as a change.
        QTest::newRow("unknown status is active")
            << "name: Launch\ndescription: Ship\nstatus: later" << true << "Launch"
            << "Ship"
            << "active";
        QTest::newRow("missing status is active") << "name: Launch\ndescription: Ship" << true << "Launch"
                                                  << "Ship"
                                                  << "active";
        // An empty name and an absent description both fall back to the record, and "paused"
        // matches it, so nothing changes.
        QTest::newRow("empty name and no description keep the record's")
            << "name:\nstatus: paused" << false << ""
            << ""
            << "";
        // Unlike an empty name, an empty description present in the header clears the record's
        // description.
        QTest::newRow("empty description is a change")
            << "name: Launch\ndescription:\nstatus: paused" << true << "Launch"
            << ""
            << "paused";
    }
    void projectFileChange()
    {
        QFETCH(QString, text);
        QFETCH(bool, changes);
        model::Project project;
        project.name = "Launch";
        project.description = "Ship";
        project.status = model::ProjectStatus::Paused;
        // Returns fields only when the header differs from the record; the test returns early when
        // none are expected.
        const auto fields = vault::projectFileChange(header(text), project);
        QCOMPARE(fields.has_value(), changes);
        if (!fields)
            return;
        QTEST(fields->name, "name");
        QTEST(fields->description, "description");
        QTEST(fields->status.text(), "status");
    }

    void taskFileChange_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("changes");
        QTest::addColumn<QString>(
            "summary"); // status|title|priority|assigneeType|assigneeId|dueDate|contextFiles
        // The header as the record below holds it; each row edits this text with replace() or
        // appends to it, changing one thing.
        const QString same
            = "title: Brief\nstatus: pending\npriority: high\nassigneeType: agent\nassigneeId: writer\n"
              "skillId: draft\ndueDate: 2026-02-01";
        QTest::newRow("as the record: nothing") << same << false << "";
        // Fields only the application writes (order, updatedAt, an empty contextFiles list) do not
        // count as a change on their own.
        QTest::newRow("the application's own file: nothing")
            << same + "\norder: 3\nupdatedAt: 2099-01-01T00:00:00.000Z\ncontextFiles: []" << false << "";
        // Unrecognised status, priority and assignee type values keep the record's values, so the
        // header still matches.
        QTest::newRow("unknown status, priority and assignee type keep the record's")
            << QString(same).replace("pending", "later").replace("high", "extreme").replace("agent", "robot")
            << false << "";
        // An empty assigneeId is a change and shows as "null" in the summary. The last summary
        // field counts context files, 0 when the list is absent.
        QTest::newRow("empty assignee id clears it") << QString(same).replace("assigneeId: writer",
            "assigneeId:") << true << "pending|Brief|high|agent|null|2026-02-01|0";
        // An empty dueDate, unlike an empty assigneeId, keeps the record's date.
        QTest::newRow("empty due date keeps the record's")
            << QString(same).replace("dueDate: 2026-02-01", "dueDate:") << false << "";
        QTest::newRow("context files replaced")
            << same + "\ncontextFiles: [{\"path\":\"a.md\",\"content\":\"x\",\"tokenEstimate\":1}]" << true
            << "pending|Brief|high|agent|writer|2026-02-01|1";
        // A contextFiles value that does not parse as JSON is ignored, not taken as clearing the
        // list.
        QTest::newRow("unreadable context files keep the record's")
            << same + "\ncontextFiles: [{" << false << "";
    }
    void taskFileChange()
    {
        QFETCH(QString, text);
        QFETCH(bool, changes);
        QFETCH(QString, summary);
        model::Task task;
        task.title = "Brief";
        task.status = model::TaskStatus::Pending;
        task.priority = model::TaskPriority::High;
        task.assigneeType = model::AssigneeKind::Agent;
        task.assigneeId = "writer";
        task.skillId = "draft";
        task.dueDate = "2026-02-01";
        // The third argument is the time given to a change when the header carries no updatedAt.
        const auto fields = vault::taskFileChange(header(text), task, "2026-01-01T00:00:00.000Z");
        QCOMPARE(fields.has_value(), changes);
        if (!fields)
            return;
        // The changed fields are joined with '|' in the order of the summary column, so one
        // comparison covers seven fields; absent optionals print as "null".
        QCOMPARE(QStringList(
                     { fields->status.text(), fields->title, fields->priority.text(),
                         model::assigneeKindText(fields->assigneeType).value_or("null"),
                         fields->assigneeId.value_or("null"), fields->dueDate.value_or("null"),
                         QString::number(fields->contextFiles.value_or(QList<model::ContextFile>()).size()) })
                     .join('|'),
            summary);
        QCOMPARE(fields->updatedAt, QString("2026-01-01T00:00:00.000Z")); // the file has none
    }

    void runAndTemplateFiles()
    {
        model::FlowRun run;
        run.name = "Sprint";
        run.status = model::FlowRunStatus::Active;
        run.dependsOnRunIds = { "run-0" };
        // An unknown status and a broken dependsOnRunIds list both keep the record's values, so
        // this header yields no change.
        QVERIFY(
            !vault::runFileChange(header("name: Sprint\nstatus: bogus\ndependsOnRunIds: [oops"), run, "now"));
        const auto changed = vault::runFileChange(
            header("name: Sprint\nstatus: paused\nupdatedAt: 2026-05-05T00:00:00.000Z"), run, "now");
        QVERIFY(changed);
        QCOMPARE(changed->status, model::FlowRunStatus::Paused);
        // The changed header has no dependsOnRunIds, so the record's list is kept.
        QCOMPARE(changed->dependsOnRunIds, QStringList { "run-0" });
        // An updatedAt in the header wins over the "now" argument.
        QCOMPARE(changed->updatedAt, QString("2026-05-05T00:00:00.000Z"));

        model::FlowTemplate flow;
        flow.name = "Review";
        model::TemplateTask task;
        task.id = "ttask-1";
        task.title = "Collect";
        task.areaId = "area-1";
        flow.tasks = { task };
        // Tasks matching the record by id, title and order are no change, even though the file
        // gives no areaId.
        QVERIFY(!vault::templateFileChange(header(R"(name: Review
tasks: [{"id":"ttask-1","title":"Collect","order":0}])"),
            flow));
        const auto renamed = vault::templateFileChange(header(R"(name: Review
tasks: [{"id":"ttask-1","title":"Gather","order":0}])"),
            flow);
        QVERIFY(renamed);
        QCOMPARE(renamed->tasks.value(0).title, QString("Gather"));
        // The file holds no area override: the task keeps the record's.
        QCOMPARE(renamed->tasks.value(0).areaId, std::optional<QString>("area-1"));
        // A tasks value that is not JSON yields no change.
        QVERIFY(!vault::templateFileChange(header("name: Review\ntasks: not json"), flow));
    }
};

// These rules need no GUI, so the test runs under a core application.
QTEST_GUILESS_MAIN(TestChangedFileRules)
#include "tst_changedfilerules.moc"
