// The work repositories: areas, projects, flow templates, runs and tasks round-trip through the
// index, keep the columns an upsert must not touch, and refuse a row whose JSON is damaged.
#include "TempIndex.h"
#include "host/SqlService.h"
#include "model/records/Area.h"
#include "model/records/FlowRun.h"
#include "model/records/FlowTemplate.h"
#include "model/records/Project.h"
#include "model/records/Task.h"
#include "vault/AreaRepository.h"
#include "vault/IndexDatabase.h"
#include "vault/IndexSchema.h"
#include "vault/ProjectRepository.h"
#include "vault/RunRepository.h"
#include "vault/TaskRepository.h"
#include "vault/TemplateRepository.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tw;
using host::Status;

namespace {

// Write times handed to AreaRepository::upsert; the two differ so the update test can tell
// updated_at took the second write while created_at kept the first.
const QString kWrittenAt = QStringLiteral("2026-01-02T03:04:05.678Z");
const QString kLater = QStringLiteral("2026-01-03T00:00:00.000Z");

// Builds an area with only id, workspace, name and default flag set; the workspace defaults to
// "ws1", so in the sort test loadForWorkspace("ws1") finds every area except the one given "ws2".
model::Area area(const QString &id, const QString &name, bool isDefault = false, const QString &ws = "ws1")
{
    model::Area a;
    a.id = id;
    a.workspaceId = ws;
    a.name = name;
    a.isDefault = isDefault;
    return a;
}

// Every run shares one template id, name and two-task list, so only the id and project vary, which
// lets runDeletes group runs by project.
model::FlowRun run(const QString &id, const QString &projectId)
{
    model::FlowRun r;
    r.id = id;
    r.templateId = "tmpl-1";
    r.projectId = projectId;
    r.name = "Launch";
    r.taskIds = { "task-1", "task-2" };
    r.createdAt = "2025-01-01T00:00:00.000Z";
    r.updatedAt = r.createdAt;
    return r;
}

// Sets every optional task field to a non-empty value, including the JSON-held inputs, context
// files, dependsOn and tags, so a round trip touches each column; the move and hostile-text tests
// start from it too.
model::Task fullTask()
{
    model::Task t;
    t.id = "task-1";
    t.workflowRunId = "run-1";
    t.parentTaskId = "task-0";
    t.title = "Write the brief";
    t.description = "## Notes\n- one";
    t.status = model::TaskStatus::InProgress;
    t.priority = model::TaskPriority::High;
    t.order = 3;
    t.dependsOn = { "task-a", "task-b" };
    t.assigneeType = model::AssigneeKind::Agent;
    t.assigneeId = "nora";
    t.skillId = "write-brief";
    t.inputs = model::InputValues { { "topic", "Rockets" }, { "audience", "Kids" } };
    t.contextFiles = QList<model::ContextFile> { model::makeContextFile("Docs/a.md", "hello") };
    t.requiresReview = true;
    t.reviewerId = "user-2";
    t.tags = { "x", "y" };
    t.areaId = "area-1";
    t.dueDate = "2025-02-03";
    t.output = "Done.";
    t.filePath = "/v/ws/Projects/p/task.md";
    t.createdAt = "2025-01-01T00:00:00.000Z";
    t.updatedAt = "2025-01-02T00:00:00.000Z";
    return t;
}

// Leaves every optional field unset, so the round-trip test can check those columns are stored as
// SQL NULL; the order argument alone decides where the task falls in loadAll.
model::Task minimalTask(const QString &id, int order)
{
    model::Task t;
    t.id = id;
    t.workflowRunId = "run-1";
    t.title = "Task " + id;
    t.order = order;
    t.createdAt = "2025-01-01T00:00:00.000Z";
    t.updatedAt = t.createdAt;
    return t;
}

} // namespace

// Each slot runs against the TempIndex opened in init and closed in cleanup, and builds its
// repositories over m_db on the stack, so no repository outlives the case's database.
class TestIndexRepositories : public QObject {
    Q_OBJECT

private:
    TempIndex m_index { "repos" };
    vault::IndexDatabase *m_db = nullptr; // the current case's database

    // Runs raw SQL to read columns the repositories do not return, such as created_at or the
    // legacy area_id. It yields the first row, or an empty map when the query returns no rows, so
    // a missing row compares unequal instead of crashing.
    QVariantMap rowOf(const QString &sql, const QVariantList &values)
    {
        auto rows = await(m_db->select(sql, values));
        return rows.value().value(0);
    }

private slots:
    // QVERIFY fails the whole case if the index cannot be opened, and m_db is set only after a
    // successful open.
    void init()
    {
        QVERIFY(m_index.open());
        m_db = &m_index.db();
    }
    // The pointer refers into m_index, so it is dropped before the database behind it is closed.
    void cleanup()
    {
        m_db = nullptr;
        m_index.close();
    }

    // The expected order puts the default area first and then sorts by code point, so uppercase
    // "Mine" and "Zulu" come before lowercase "alpha" and "beta"; loadAll mixes in the "ws2" area
    // while loadForWorkspace leaves it out.
    void areasSortDefaultFirstThenByCaseSensitiveName()
    {
        vault::AreaRepository areas(*m_db);
        for (const auto &a : { area("a1", "beta"), area("a2", "Zulu"), area("a3", "alpha"),
                 area("a4", "Ops", true), area("a5", "Mine", false, "ws2") })
            QVERIFY(await(areas.upsert(a, kWrittenAt)).ok());
        QStringList names;
        const auto all = await(areas.loadAll()).value();
        for (const auto &a : all)
            names.append(a.name);
        QCOMPARE(names, (QStringList { "Ops", "Mine", "Zulu", "alpha", "beta" }));
        names.clear();
        const auto inWorkspace = await(areas.loadForWorkspace("ws1")).value();
        for (const auto &a : inWorkspace)
            names.append(a.name);
        QCOMPARE(names, (QStringList { "Ops", "Zulu", "alpha", "beta" }));
    }

    void areaRoundTripAndUpdate()
    {
        vault::AreaRepository areas(*m_db);
        model::Area a = area("area_ws1_custom_1", "Design");
        a.description = "Pixels";
        a.color = "violet";
        a.memberIds = { "u1", "u2" };
        QVERIFY(await(areas.upsert(a, kWrittenAt)).ok());
        // created_at is not part of the loaded Area, so it is read from the row; the only check is
        // that it is a UTC text ending in 'Z'.
        const QString created
            = rowOf("SELECT created_at FROM areas WHERE id = $1", { a.id }).value("created_at").toString();
        QVERIFY(created.endsWith('Z'));

        a.name = "Design Team";
        a.memberIds = {};
        a.workspaceId = "ws-other"; // not among the columns an update changes
        QVERIFY(await(areas.upsert(a, kLater)).ok());
        // updated_at takes the write time passed to the second upsert, kLater, not the time the
        // row was stored.
        QCOMPARE(rowOf("SELECT updated_at FROM areas WHERE id = $1", { a.id }).value("updated_at").toString(),
            kLater);
        auto loaded = await(areas.loadAll()).value();
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(loaded.at(0).name, QString("Design Team"));
        // The workspace changed in the model but the stored row keeps "ws1", while the name and
        // the emptied member list do change, so an update writes only some columns.
        QCOMPARE(loaded.at(0).workspaceId, QString("ws1"));
        QCOMPARE(loaded.at(0).color, QString("violet"));
        QVERIFY(loaded.at(0).memberIds.isEmpty());
        // The second upsert must leave created_at exactly as the first one wrote it.
        QCOMPARE(rowOf("SELECT created_at FROM areas WHERE id = $1", { a.id }).value("created_at").toString(),
            created);

        QVERIFY(await(areas.remove(a.id)).ok());
        QVERIFY(await(areas.loadAll()).value().isEmpty());
    }

    // Sets area_id straight through SQL because the repository never writes that column; after a
    // second upsert it must still hold 'legacy'.
    void projectRoundTripNeverWritesTheLegacyArea()
    {
        vault::ProjectRepository projects(*m_db);
        model::Project p;
        p.id = "proj-1";
        p.workspaceId = "personal";
        p.scope = "personal";
        p.areaIds = { "a1", "a2" };
        p.name = "Home";
        p.goal = "Tidy";
        p.owner = "Sam";
        p.startDate = "2025-01-01";
        p.status = model::ProjectStatus::Paused;
        p.createdAt = "2025-01-01T00:00:00.000Z";
        p.updatedAt = p.createdAt;
        QVERIFY(await(projects.upsert(p)).ok());
        QVERIFY(await(m_db->execute("UPDATE projects SET area_id = 'legacy' WHERE id = 'proj-1'")).ok());

        p.name = "Home 2";
        // Clearing startDate checks that an optional column goes back to absent on update, not
        // that the old value is kept.
        p.startDate.reset();
        p.dueDate = "2025-03-01";
        p.createdAt = "2030-01-01T00:00:00.000Z"; // the stored creation time stays
        QVERIFY(await(projects.upsert(p)).ok());
        auto loaded = await(projects.loadAll());
        QVERIFY2(loaded.ok(), qPrintable(loaded.error()));
        // The expected project is the latest model with the first creation time restored, because
        // upsert keeps the stored created_at.
        model::Project expected = p;
        expected.createdAt = "2025-01-01T00:00:00.000Z";
        QCOMPARE(loaded.value().at(0), expected);
        QCOMPARE(rowOf("SELECT area_id FROM projects WHERE id = $1", { p.id }).value("area_id").toString(),
            QString("legacy"));
        QVERIFY(loaded.value().at(0).isPersonal());
    }

    // Traces how loadAll picks a project's areas: a non-empty area_ids list wins; an empty or
    // damaged list falls back to a one-entry list holding the legacy area_id; a null or empty
    // legacy gives no areas. A damaged list here does not fail the load, unlike the columns in
    // damagedJsonFailsTheWholeLoad.
    void projectAreaListFallsBack_data()
    {
        QTest::addColumn<QString>("areaIds");
        QTest::addColumn<QVariant>("legacy");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("list wins") << "[\"a\"]" << QVariant("old") << QStringList { "a" };
        QTest::newRow("empty list uses legacy") << "[]" << QVariant("old") << QStringList { "old" };
        QTest::newRow("damaged list uses legacy") << "[oops" << QVariant("old") << QStringList { "old" };
        QTest::newRow("damaged list, no legacy") << "{{" << QVariant() << QStringList {};
        QTest::newRow("empty legacy ignored") << "[]" << QVariant("") << QStringList {};
    }
    void projectAreaListFallsBack()
    {
        QFETCH(QString, areaIds);
        QFETCH(QVariant, legacy);
        QFETCH(QStringList, expected);
        // The raw insert gives no scope column, and the load is expected to report the scope
        // "workspace" for such a row.
        QVERIFY(await(
            m_db->execute("INSERT INTO projects (id, workspace_id, area_id, name, created_at, updated_at, "
                          "area_ids) VALUES ('p', 'ws1', $1, 'P', 't', 't', $2)",
                { legacy, areaIds }))
                    .ok());
        auto loaded = await(vault::ProjectRepository(*m_db).loadAll());
        QVERIFY2(loaded.ok(), qPrintable(loaded.error()));
        QCOMPARE(loaded.value().at(0).areaIds, expected);
        QCOMPARE(loaded.value().at(0).scope, QString("workspace"));
    }

    // The second upsert changes template, project, status, area, task list and updatedAt; only the
    // last four may come back changed, because template_id and project_id are fixed by the first
    // write.
    void runUpsertNeverChangesTemplateOrProject()
    {
        vault::RunRepository runs(*m_db);
        model::FlowRun r = run("run-1", "proj-1");
        r.dependsOnRunIds = { "run-0" };
        QVERIFY(await(runs.upsert(r)).ok());
        model::FlowRun changed = r;
        changed.templateId = "tmpl-other";
        changed.projectId = "proj-other";
        changed.status = model::FlowRunStatus::Completed;
        changed.areaId = "area-1";
        changed.taskIds = { "task-2" };
        changed.updatedAt = "2025-02-01T00:00:00.000Z";
        QVERIFY(await(runs.upsert(changed)).ok());
        auto loaded = await(runs.loadAll());
        QVERIFY2(loaded.ok(), qPrintable(loaded.error()));
        model::FlowRun expected = changed;
        expected.templateId = r.templateId;
        expected.projectId = r.projectId;
        QCOMPARE(loaded.value().at(0), expected);
    }

    void runDeletes()
    {
        vault::RunRepository runs(*m_db);
        // Two of the three runs belong to "p1", so deleteForProject must leave exactly one run,
        // "run-3", for remove to delete by id.
        for (const auto &r : { run("run-1", "p1"), run("run-2", "p1"), run("run-3", "p2") })
            QVERIFY(await(runs.upsert(r)).ok());
        QVERIFY(await(runs.deleteForProject("p1")).ok());
        QCOMPARE(await(runs.loadAll()).value().size(), 1);
        QVERIFY(await(runs.remove("run-3")).ok());
        QVERIFY(await(runs.loadAll()).value().isEmpty());
    }

    void taskRoundTrip_data()
    {
        QTest::addColumn<bool>("full");
        QTest::newRow("every field set") << true;
        QTest::newRow("optional fields absent") << false;
    }
    // The whole task is compared with operator==, so any field that is lost or altered in either
    // row fails the case.
    void taskRoundTrip()
    {
        QFETCH(bool, full);
        vault::TaskRepository tasks(*m_db);
        model::Task t = full ? fullTask() : minimalTask("task-1", 0);
        QVERIFY(await(tasks.upsert(t)).ok());
        auto loaded = await(tasks.loadAll());
        QVERIFY2(loaded.ok(), qPrintable(loaded.error()));
        QCOMPARE(loaded.value().size(), 1);
        QCOMPARE(loaded.value().at(0), t);
        // For the minimal task each optional column must be SQL NULL rather than an empty string
        // or empty JSON, while description, which the model always carries, is stored as an empty
        // string.
        if (!full) {
            const QVariantMap row = rowOf("SELECT * FROM tasks", {});
            for (const char *column : { "assignee_id", "assignee_type", "reviewer_id", "skill_id", "due_date",
                     "output", "parent_task_id", "area_id", "inputs", "context_files" })
                QVERIFY2(row.value(column).isNull(), column);
            QCOMPARE(row.value("description").toString(), QString(""));
        }
    }

    // Unlike a run's project, a task's workflow_run_id is rewritten by upsert; the cleared inputs
    // and output come back absent and created_at keeps the first write.
    void taskMovedToAnotherRunKeepsTheNewRun()
    {
        vault::TaskRepository tasks(*m_db);
        model::Task t = fullTask();
        QVERIFY(await(tasks.upsert(t)).ok());
        t.workflowRunId = "run-9";
        t.inputs.reset();
        t.output.reset();
        t.createdAt = "2030-01-01T00:00:00.000Z";
        QVERIFY(await(tasks.upsert(t)).ok());
        const model::Task read = await(tasks.loadAll()).value().at(0);
        QCOMPARE(read.workflowRunId, QString("run-9"));
        QVERIFY(!read.inputs && !read.output);
        QCOMPARE(read.createdAt, fullTask().createdAt);
    }

    // Tasks are inserted in the order a, b, c with order values 2, 0, 1, so loadAll must return b,
    // c, a, sorting by order and not by insertion or run.
    void tasksLoadBySortOrderAndDeleteByRun()
    {
        vault::TaskRepository tasks(*m_db);
        model::Task a = minimalTask("task-a", 2);
        model::Task b = minimalTask("task-b", 0);
        b.workflowRunId = "run-2";
        model::Task c = minimalTask("task-c", 1);
        c.workflowRunId = "run-3";
        for (const auto &t : { a, b, c })
            QVERIFY(await(tasks.upsert(t)).ok());
        QStringList ids;
        const auto loaded = await(tasks.loadAll()).value();
        for (const auto &t : loaded)
            ids.append(t.id);
        QCOMPARE(ids, (QStringList { "task-b", "task-c", "task-a" }));

        // An empty run list must delete nothing.
        QVERIFY(await(tasks.deleteForRuns({})).ok());
        QCOMPARE(await(tasks.loadAll()).value().size(), 3);
        // "run-none" matches no task and must not cause an error; a (run-1) and c (run-3) go and b
        // (run-2) stays.
        QVERIFY(await(tasks.deleteForRuns({ "run-1", "run-3", "run-none" })).ok());
        ids.clear();
        const auto remaining = await(tasks.loadAll()).value();
        for (const auto &t : remaining)
            ids.append(t.id);
        QCOMPARE(ids, QStringList { "task-b" });
        QVERIFY(await(tasks.remove("task-b")).ok());
        QVERIFY(await(tasks.loadAll()).value().isEmpty());
    }

    void deleteForRunsTakesMoreRunsThanSqliteBindsValues()
    {
        // SQLite binds at most 32,766 values in one statement; a project with more runs than that
        // must still lose all their tasks, and only theirs. Ids with quotes, backslashes and
        // non-ASCII letters are matched exactly.
        vault::TaskRepository tasks(*m_db);
        // 40,000 numbered ids plus one holding a double quote, a non-ASCII letter, a backslash and
        // a single quote make 40,001 ids, more than one statement can bind.
        QStringList runIds;
        for (int i = 0; i < 40000; ++i)
            runIds.append(QString("run-%1").arg(i));
        runIds.append("run \"ü\" \\ '");
        // run-0 through run-32765 fill the first 32,766 values, so run-32766 is the first id past
        // that limit; run-39999 is the last numbered id.
        const QStringList doomedRuns = { "run-0", "run-32766", "run-39999", "run \"ü\" \\ '" };
        // None of these ids is in the list: run-40000 is one past the range, run-1x only begins
        // with "run-1", and the quoted id is a prefix of a doomed one, so only exact matches may
        // delete.
        const QStringList keptRuns = { "run-40000", "run-1x", "run \"ü\"" };
        // n gives each task a distinct id and an order equal to its place, so the kept tasks load
        // with orders 4, 5, 6 in the same order as keptRuns.
        int n = 0;
        for (const QString &run : doomedRuns + keptRuns) {
            model::Task t = minimalTask(QString("task-%1").arg(n), n);
            t.workflowRunId = run;
            ++n;
            QVERIFY(await(tasks.upsert(t)).ok());
        }
        const host::Status done = await(tasks.deleteForRuns(runIds));
        QVERIFY2(done.ok(), qPrintable(done.error()));
        const auto loaded = await(tasks.loadAll());
        QStringList remaining;
        for (const auto &t : loaded.value())
            remaining.append(t.workflowRunId);
        QCOMPARE(remaining, keptRuns);
    }

    void deleteForRunsWithNoRunsIssuesNothing()
    {
        // On a database that was never opened any statement fails; none is made for no runs.
        host::SqlService sql;
        // The database object is built but never opened, so any statement sent through it fails;
        // only an ok result for the empty list shows no statement was made.
        vault::IndexDatabase unopened(sql, "sqlite:" + QDir::homePath() + "/never-opened.sqlite");
        QVERIFY(await(vault::TaskRepository(unopened).deleteForRuns({})).ok());
        QVERIFY(!await(vault::TaskRepository(unopened).deleteForRuns({ "run-1" })).ok());
    }

    // The stored template includes a nested step, so comparing whole templates checks that the
    // steps' ids, dependencies, assignee and review fields survive their JSON column.
    void templateRoundTrip()
    {
        vault::TemplateRepository templates(*m_db);
        model::FlowTemplate f;
        f.id = "tmpl-1";
        f.workspaceId = "ws1";
        f.areaId = "area-1";
        f.name = "Launch";
        f.tags = { "go" };
        model::TemplateTask step;
        step.id = "ttask-1";
        step.title = "Draft";
        step.dependsOn = { "ttask-0" };
        step.assigneeType = model::AssigneeKind::Agent;
        step.agentId = "nora";
        step.skillId = "draft";
        step.requiresReview = true;
        step.reviewerId = "u1";
        f.tasks = { step };
        f.flowDependsOnTemplateIds = { "tmpl-0" };
        f.createdAt = "2025-01-01T00:00:00.000Z";
        f.updatedAt = f.createdAt;
        QVERIFY(await(templates.upsert(f)).ok());
        f.name = "Launch v2";
        f.areaId.reset();
        f.flowDependsOnTemplateIds = {};
        QVERIFY(await(templates.upsert(f)).ok());
        auto loaded = await(templates.loadAll());
        QVERIFY2(loaded.ok(), qPrintable(loaded.error()));
        QCOMPARE(loaded.value().size(), 1);
        QCOMPARE(loaded.value().at(0), f);
        // An emptied dependency list is stored as the text "[]", not as NULL.
        QCOMPARE(rowOf("SELECT flow_depends_on_template_ids AS d FROM templates", {}).value("d").toString(),
            QString("[]"));
        QVERIFY(await(templates.remove(f.id)).ok());
        QVERIFY(await(templates.loadAll()).value().isEmpty());
    }

    // Each row stores one damaged JSON value in one table, and the int column chooses which
    // repository loads it; the template tags row shows that empty text counts as damaged.
    void damagedJsonFailsTheWholeLoad_data()
    {
        QTest::addColumn<QString>("insert");
        QTest::addColumn<int>("table");
        QTest::newRow("area members") << "INSERT INTO areas (id, workspace_id, name, member_ids) VALUES "
                                         "('a', 'w', 'A', '[\"u1\"')"
                                      << 0;
        QTest::newRow("run task ids")
            << "INSERT INTO workflow_runs (id, template_id, project_id, name, task_ids, "
               "created_at, updated_at) VALUES ('r', '', 'p', 'R', 'nope', 't', 't')"
            << 1;
        QTest::newRow("task depends_on")
            << "INSERT INTO tasks (id, workflow_run_id, title, depends_on, created_at, "
               "updated_at) VALUES ('t', 'r', 'T', '[', 't', 't')"
            << 2;
        QTest::newRow("task inputs") << "INSERT INTO tasks (id, workflow_run_id, title, inputs, created_at, "
                                        "updated_at) VALUES ('t', 'r', 'T', '{\"a\":', 't', 't')"
                                     << 2;
        QTest::newRow("task context files")
            << "INSERT INTO tasks (id, workflow_run_id, title, context_files, "
               "created_at, updated_at) VALUES ('t', 'r', 'T', 'x', 't', 't')"
            << 2;
        QTest::newRow("template tasks")
            << "INSERT INTO templates (id, name, tasks, created_at, updated_at) VALUES "
               "('f', 'F', '[{]', 't', 't')"
            << 3;
        QTest::newRow("template tags")
            << "INSERT INTO templates (id, name, tags, created_at, updated_at) VALUES "
               "('f', 'F', '', 't', 't')"
            << 3;
    }
    void damagedJsonFailsTheWholeLoad()
    {
        QFETCH(QString, insert);
        QFETCH(int, table);
        // A good row beside the damaged one: the load still fails as a whole.
        QVERIFY(await(vault::AreaRepository(*m_db).upsert(area("good", "Good"), kWrittenAt)).ok());
        QVERIFY(await(vault::RunRepository(*m_db).upsert(run("run-good", "p"))).ok());
        QVERIFY(await(vault::TaskRepository(*m_db).upsert(minimalTask("task-good", 0))).ok());
        // QVERIFY2 prints the insert statement if the raw SQL itself is rejected.
        QVERIFY2(await(m_db->execute(insert)).ok(), qPrintable(insert));

        QString error;
        // Table 3 and any other value fall to the default, which loads templates.
        switch (table) {
        case 0:
            error = await(vault::AreaRepository(*m_db).loadAll()).error();
            break;
        case 1:
            error = await(vault::RunRepository(*m_db).loadAll()).error();
            break;
        case 2:
            error = await(vault::TaskRepository(*m_db).loadAll()).error();
            break;
        default:
            error = await(vault::TemplateRepository(*m_db).loadAll()).error();
        }
        QVERIFY(!error.isEmpty());
        // The message must name JSON, so a load that fails for some other reason does not pass.
        QVERIFY2(error.contains("JSON"), qPrintable(error));
    }

    void listColumnsReadAsJson_data()
    {
        // Plain lists are read by a shortcut; everything else goes to the JSON parser. Both must
        // give the same lists and refuse the same damaged text.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty") << "[]" << true << QStringList {};
        QTest::newRow("spaced") << " [ \"a\" ,\n\"b c\" ] " << true << QStringList { "a", "b c" };
        QTest::newRow("empty string") << "[\"\"]" << true << QStringList { "" };
        QTest::newRow("escapes") << "[\"a\\\"b\", \"\\u00e9\\n\"]" << true << QStringList { "a\"b", "é\n" };
        QTest::newRow("non-ASCII") << "[\"Grüße 🙂\"]" << true << QStringList { "Grüße 🙂" };
        // Elements that are not strings are dropped, keeping only "a" and "b".
        QTest::newRow("non-strings skipped")
            << "[\"a\", 1, null, [\"x\"], \"b\"]" << true << QStringList { "a", "b" };
        // An object is valid JSON but not a list, so it loads as an empty list instead of failing.
        QTest::newRow("not a list") << "{\"a\": \"b\"}" << true << QStringList {};
        QTest::newRow("trailing comma") << "[\"a\",]" << false << QStringList {};
        QTest::newRow("unterminated string") << "[\"a]" << false << QStringList {};
        QTest::newRow("unclosed") << "[\"a\"" << false << QStringList {};
        QTest::newRow("text after") << "[\"a\"] x" << false << QStringList {};
        // A raw tab inside a string is not valid JSON, whereas the escaped "\n" in the escapes row
        // is.
        QTest::newRow("raw tab in string") << "[\"a\tb\"]" << false << QStringList {};
        QTest::newRow("single quotes") << "['a']" << false << QStringList {};
        // Empty text is rejected, matching the damaged template tags row.
        QTest::newRow("empty text") << "" << false << QStringList {};
    }
    void listColumnsReadAsJson()
    {
        QFETCH(QString, stored);
        QFETCH(bool, valid);
        QFETCH(QStringList, expected);
        // The stored text is a bound value, so the exact characters, spaces and escapes included,
        // reach task_ids.
        QVERIFY(await(m_db->execute("INSERT INTO workflow_runs (id, template_id, project_id, name, task_ids, "
                                    "created_at, updated_at) VALUES ('r', '', 'p', 'R', $1, 't', 't')",
                          { stored }))
                    .ok());
        const auto loaded = await(vault::RunRepository(*m_db).loadAll());
        // ok must match the row's validity, and the list is read only when the load succeeded.
        QCOMPARE(loaded.ok(), valid);
        if (valid)
            QCOMPARE(loaded.value().at(0).taskIds, expected);
    }

    // Each text would break a statement, a full-text query or a JSON value if written into them as
    // raw text instead of being stored as data.
    void hostileTextRoundTripsInEveryField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quotes") << "it's \"x\"";
        QTest::newRow("sql") << "'); DROP TABLE tasks; --";
        QTest::newRow("fts") << "NEAR(a b) OR \"c\" *";
        QTest::newRow("json-looking") << "[\"a\", {\"b\": 1}]";
        QTest::newRow("unicode") << "Grüße 🙂\n\ttab";
    }
    void hostileTextRoundTripsInEveryField()
    {
        QFETCH(QString, text);
        model::Task t = fullTask();
        // Every required text field of the task takes the hostile text, including id and the time
        // stamps.
        for (QString *field :
            { &t.id, &t.workflowRunId, &t.title, &t.description, &t.filePath, &t.createdAt, &t.updatedAt })
            *field = text;
        // Status and priority texts this version does not know come back as written.
        t.status = model::TaskStatus::fromText(text);
        t.priority = model::TaskPriority::fromText(text);
        t.assigneeType = model::assigneeKindFromText(text);
        // Every optional text field takes it too, so each nullable column is also stored with it.
        for (std::optional<QString> *field :
            { &t.parentTaskId, &t.assigneeId, &t.skillId, &t.reviewerId, &t.areaId, &t.dueDate, &t.output })
            *field = text;
        t.dependsOn = { text, text };
        t.tags = { text };
        // Both the input key and its value carry the text, and it ends up inside a JSON value.
        t.inputs = model::InputValues { { text, text } };
        t.contextFiles = QList<model::ContextFile> { model::makeContextFile(text, text) };
        QVERIFY(await(vault::TaskRepository(*m_db).upsert(t)).ok());
        // value(0) yields a default task when the list is empty, so a lost row fails the
        // comparison instead of crashing.
        QCOMPARE(await(vault::TaskRepository(*m_db).loadAll()).value().value(0), t);

        model::Project p;
        for (QString *field :
            { &p.id, &p.workspaceId, &p.name, &p.description, &p.goal, &p.owner, &p.createdAt, &p.updatedAt })
            *field = text;
        p.status = model::ProjectStatus::fromText(text);
        p.startDate = text;
        p.areaIds = { text };
        QVERIFY(await(vault::ProjectRepository(*m_db).upsert(p)).ok());
        QCOMPARE(await(vault::ProjectRepository(*m_db).loadAll()).value().value(0), p);

        // The text serves as the area's id, name and workspace, and loadForWorkspace must find the
        // area by that same text.
        model::Area a = area(text, text, false, text);
        a.description = text;
        a.color = text;
        a.memberIds = { text };
        QVERIFY(await(vault::AreaRepository(*m_db).upsert(a, kWrittenAt)).ok());
        QCOMPARE(await(vault::AreaRepository(*m_db).loadForWorkspace(text)).value().value(0), a);
    }
};

QTEST_GUILESS_MAIN(TestIndexRepositories)
#include "tst_indexrepositories.moc"
