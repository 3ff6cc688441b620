// The host's SQL service and the index database: binding, schema steps, migration of old vaults,
// the scope databases open in, the vault session's connection and the full-text query builder.
#include "host/SqlService.h"
#include "model/records/Project.h"
#include "vault/FtsQuery.h"
#include "vault/IndexDatabase.h"
#include "vault/IndexSchema.h"
#include "vault/ProjectRepository.h"
#include "vault/TaskRepository.h"
#include "vault/VaultSession.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tw;
using host::Result;
using host::SqlRow;
using host::Status;

namespace {

// Blocks the calling thread until the future has finished, then returns its result, so each
// request completes before the next assertion reads it.
template <typename T> T await(QFuture<T> future)
{
    future.waitForFinished();
    return future.result();
}

// Returns the table's column names ordered by cid, their declaration position, so tests can
// compare order as well as presence. The table name is bound as $1 rather than spliced into the
// statement text. SQLite gives no rows for a table that does not exist, which yields an empty
// list.
QStringList columnsOf(vault::IndexDatabase &db, const QString &table)
{
    // The table name is one of ours, never user input.
    auto rows
        = await(db.select(QStringLiteral("SELECT name FROM pragma_table_info($1) ORDER BY cid"), { table }));
    QStringList names;
    for (const SqlRow &row : rows.value())
        names.append(row.value("name").toString());
    return names;
}

// Builds one line per schema object from sqlite_master: its type, its name and its CREATE text,
// sorted by name and joined with newlines. Comparing two snapshots therefore catches any table,
// index or trigger that was added, dropped or rewritten.
QString schemaSnapshot(vault::IndexDatabase &db)
{
    auto rows = await(db.select(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name")));
    QStringList lines;
    for (const SqlRow &row : rows.value())
        lines.append(row.value("type").toString() + " " + row.value("name").toString() + " "
            + row.value("sql").toString());
    return lines.join('\n');
}

} // namespace

class TestIndexDatabase : public QObject {
    Q_OBJECT

private:
    // The temporary folder sits under the home folder because, as sqlOpensOnlyInsideItsScope
    // shows, an open with no scope folder is refused for paths outside home.
    QTemporaryDir m_dir { QDir::homePath() + "/index-XXXXXX" };
    // Counter behind newAddress; it only grows, so every address in a run names a different file.
    int m_files = 0;

    // Pre-increments, so the first call yields db1.sqlite and the next db2.sqlite. Each test gets
    // a fresh database file, and tables made in one test never meet another's.
    QString newAddress() { return "sqlite:" + m_dir.filePath(QString("db%1.sqlite").arg(++m_files)); }

private slots:
    // Each row is an address that open must refuse: no sqlite: prefix, another scheme, a relative
    // path, an empty path, and a file whose parent folders do not exist.
    void addressIsCheckedBeforeOpening_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("no scheme") << m_dir.filePath("a.sqlite");
        QTest::newRow("other scheme") << "postgres:" + m_dir.filePath("a.sqlite");
        QTest::newRow("relative path") << "sqlite:a.sqlite";
        QTest::newRow("empty path") << "sqlite:";
        QTest::newRow("missing folder") << "sqlite:" + m_dir.filePath("no/such/folder/a.sqlite");
    }
    void addressIsCheckedBeforeOpening()
    {
        QFETCH(QString, address);
        host::SqlService sql;
        // The address string itself is the handle passed to later calls, which is why a refused
        // open can still be used as a handle here.
        auto opened = await(sql.open(address));
        QVERIFY(!opened.ok());
        QVERIFY(!opened.error().isEmpty());
        // A handle that failed to open serves nothing.
        QVERIFY(!await(sql.execute(address, "SELECT 1")).ok());
    }

    // open answers with the address it was given. filePathOf turns that address back into the file
    // path on disk.
    void openCreatesTheFileAndReturnsTheAddress()
    {
        host::SqlService sql;
        const QString address = newAddress();
        auto opened = await(sql.open(address));
        QVERIFY2(opened.ok(), qPrintable(opened.error()));
        QCOMPARE(opened.value(), address);
        QVERIFY(QFile::exists(host::SqlService::filePathOf(address)));
        // Opening again gives the same connection; closing twice is harmless.
        QCOMPARE(await(sql.open(address)).value(), address);
        QVERIFY(await(sql.close(address)).ok());
        QVERIFY(await(sql.close(address)).ok());
        // After close the address no longer names a connection, so a query through it fails
        // instead of reopening the file.
        QVERIFY(!await(sql.select(address, "SELECT 1")).ok());
    }

    // Placeholders are matched to values by their number, not by where they appear in the text.
    void valuesBindByPlaceholderNumber()
    {
        host::SqlService sql;
        const QString db = await(sql.open(newAddress())).value();
        // $2 appears first; it must still take the second value. $1 used twice binds once.
        auto rows = await(sql.select(db, "SELECT $2 AS b, $1 AS a, $1 || 'x' AS c", { "first", 7 }));
        QVERIFY2(rows.ok(), qPrintable(rows.error()));
        QCOMPARE(rows.value().size(), 1);
        // The int 7 comes back as qint64, which is how SQLite integers are read back.
        QCOMPARE(rows.value().at(0).value("b"), QVariant(qint64(7)));
        QCOMPARE(rows.value().at(0).value("a"), QVariant("first"));
        QCOMPARE(rows.value().at(0).value("c"), QVariant("firstx"));
    }

    // Every row must be refused with an error: placeholder numbers and value counts that disagree,
    // a QDate value that has no binding, more than one statement in a call, and a statement SQLite
    // cannot parse.
    void valueCountMustMatchPlaceholders_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariantList>("values");
        QTest::newRow("too few") << "SELECT $1, $2" << QVariantList { 1 };
        QTest::newRow("too many") << "SELECT $1" << QVariantList { 1, 2 };
        QTest::newRow("gap in numbers") << "SELECT $1, $3" << QVariantList { 1, 2 };
        QTest::newRow("values without placeholders") << "SELECT 1" << QVariantList { 1 };
        QTest::newRow("unsupported type") << "SELECT $1" << QVariantList { QVariant(QDate(2025, 1, 1)) };
        QTest::newRow("two statements") << "SELECT 1; SELECT 2" << QVariantList {};
        QTest::newRow("syntax error") << "SELEC 1" << QVariantList {};
    }
    void valueCountMustMatchPlaceholders()
    {
        QFETCH(QString, statement);
        QFETCH(QVariantList, values);
        host::SqlService sql;
        const QString db = await(sql.open(newAddress())).value();
        auto rows = await(sql.select(db, statement, values));
        QVERIFY(!rows.ok());
        QVERIFY(!rows.error().isEmpty());
        // The connection stays usable after a refused statement.
        QCOMPARE(await(sql.select(db, "SELECT 5 AS n")).value().at(0).value("n"), QVariant(qint64(5)));
    }

    // Each row pairs a bound value with what reading it back must give, including the exact Qt
    // type.
    void valuesKeepTheirType_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("null") << QVariant() << QVariant();
        // A null QString is stored as empty text, not SQL NULL, so only an invalid QVariant
        // produces NULL.
        QTest::newRow("null string is text") << QVariant(QString()) << QVariant(QString(""));
        QTest::newRow("empty string") << QVariant(QString("")) << QVariant(QString(""));
        // Booleans are stored as integers, so true reads back as qint64 1.
        QTest::newRow("bool") << QVariant(true) << QVariant(qint64(1));
        QTest::newRow("int") << QVariant(-42) << QVariant(qint64(-42));
        // 2 to the 40th does not fit in 32 bits, so this row checks that 64-bit integers are not
        // truncated.
        QTest::newRow("int64") << QVariant(qint64(1) << 40) << QVariant(qint64(1) << 40);
        QTest::newRow("double") << QVariant(2.5) << QVariant(2.5);
        QTest::newRow("unicode text")
            << QVariant("Grüße — 日本 🙂") << QVariant("Grüße — 日本 🙂");
        // The string holds an embedded NUL and is three characters long; reading back the same
        // three shows the text was not cut at the NUL.
        QTest::newRow("text with NUL")
            << QVariant(QString::fromUtf8("a\0b", 3)) << QVariant(QString::fromUtf8("a\0b", 3));
        QTest::newRow("bytes") << QVariant(QByteArray("\x00\xff", 2)) << QVariant(QByteArray("\x00\xff", 2));
    }
    void valuesKeepTheirType()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        host::SqlService sql;
        const QString db = await(sql.open(newAddress())).value();
        // The column has no declared type, so SQLite applies no type affinity and each value keeps
        // the storage class it was bound with.
        QVERIFY(await(sql.execute(db, "CREATE TABLE t (v)")).ok());
        QVERIFY(await(sql.execute(db, "INSERT INTO t (v) VALUES ($1)", { value })).ok());
        auto rows = await(sql.select(db, "SELECT v FROM t"));
        const QVariant read = rows.value().at(0).value("v");
        // Null-ness is compared on its own because a null value's type carries no meaning. For
        // other rows the type is compared too, so an integer 7 coming back as text "7" would fail.
        QCOMPARE(read.isNull(), expected.isNull());
        if (!expected.isNull()) {
            QCOMPARE(read.typeId(), expected.typeId());
            QCOMPARE(read, expected);
        }
    }

    // With an INTEGER PRIMARY KEY the ids follow SQLite's rowid numbering: 1 for the first insert,
    // then 2. The UPDATE has no WHERE clause, so it touches both rows. Deleting an id that does
    // not exist succeeds and reports 0 rows rather than failing.
    void executeReportsRowsAffectedAndLastInsertId()
    {
        host::SqlService sql;
        const QString db = await(sql.open(newAddress())).value();
        QVERIFY(await(sql.execute(db, "CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)")).ok());
        QCOMPARE(await(sql.execute(db, "INSERT INTO t (v) VALUES ($1)", { "a" })).value().lastInsertId, 1);
        QCOMPARE(await(sql.execute(db, "INSERT INTO t (v) VALUES ($1)", { "b" })).value().lastInsertId, 2);
        QCOMPARE(await(sql.execute(db, "UPDATE t SET v = $1", { "c" })).value().rowsAffected, 2);
        QCOMPARE(await(sql.execute(db, "DELETE FROM t WHERE id = $1", { 9 })).value().rowsAffected, 0);
    }

    void requestsRunInTheOrderTheyWereMade()
    {
        // Writes started without waiting must land in order: the last one wins.
        host::SqlService sql;
        const QString db = await(sql.open(newAddress())).value();
        // The CREATE is not awaited either; the inserts depend on it having run first.
        sql.execute(db, "CREATE TABLE t (id TEXT PRIMARY KEY, n INTEGER)");
        QFuture<Result<host::SqlExecResult>> last;
        // Each of the 200 upserts writes its loop index into the one row 'x', so only a run in
        // request order leaves n at 199. Only the last future is kept and awaited.
        for (int i = 0; i < 200; ++i)
            last = sql.execute(
                db, "INSERT INTO t VALUES ('x', $1) ON CONFLICT(id) DO UPDATE SET n = excluded.n", { i });
        QVERIFY(await(last).ok());
        QCOMPARE(await(sql.select(db, "SELECT n FROM t")).value().at(0).value("n"), QVariant(qint64(199)));
    }

    // Each row is text that would break a statement assembled by string concatenation; bound as a
    // value, it must round-trip unchanged.
    void hostileTextIsStoredLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quote") << "it's";
        QTest::newRow("double quote") << "say \"hi\"";
        QTest::newRow("comment") << "x -- comment";
        QTest::newRow("statement") << "'); DROP TABLE t; --";
        // Placeholder-like text inside a value is not renumbered or bound.
        QTest::newRow("placeholder") << "$1 ?1 :a @b";
        // LIKE wildcards and a backslash must match exactly under =.
        QTest::newRow("percent") << "100% _ \\";
    }
    void hostileTextIsStoredLiterally()
    {
        QFETCH(QString, text);
        host::SqlService sql;
        const QString db = await(sql.open(newAddress())).value();
        QVERIFY(await(sql.execute(db, "CREATE TABLE t (v TEXT)")).ok());
        QVERIFY(await(sql.execute(db, "INSERT INTO t VALUES ($1)", { text })).ok());
        auto rows = await(sql.select(db, "SELECT v FROM t WHERE v = $1", { text }));
        QCOMPARE(rows.value().size(), 1);
        QCOMPARE(rows.value().at(0).value("v").toString(), text);
    }

    // transaction hands its body the connection, and the Status the body returns decides between
    // commit and rollback.
    void transactionRollsBackWhenTheBodyFails()
    {
        host::SqlService sql;
        vault::IndexDatabase db(sql, newAddress());
        QVERIFY(await(db.load()).ok());
        QVERIFY(await(db.execute("CREATE TABLE t (v TEXT)")).ok());
        auto failed = await(db.transaction([](host::SqlConnection &c) -> Status {
            // The results of c.execute are not checked inside the body; only the Status returned
            // decides the outcome.
            c.execute("INSERT INTO t VALUES ('kept?')");
            // A nested transaction that succeeds is part of the outer one.
            c.transaction([&] {
                c.execute("INSERT INTO t VALUES ('nested')");
                return Status();
            });
            // The outer body fails after the nested one has succeeded, so both 'kept?' and
            // 'nested' are rolled back and the count below is 0.
            return Status::failure("stop");
        }));
        // The failing body's message becomes the transaction's error text.
        QCOMPARE(failed.error(), QString("stop"));
        QCOMPARE(
            await(db.select("SELECT count(*) AS n FROM t")).value().at(0).value("n"), QVariant(qint64(0)));

        auto partial = await(db.transaction([](host::SqlConnection &c) -> Status {
            c.execute("INSERT INTO t VALUES ('outer')");
            // A failing savepoint undoes only its own rows.
            c.transaction([&] {
                c.execute("INSERT INTO t VALUES ('inner')");
                return Status::failure("inner failed");
            });
            return {};
        }));
        QVERIFY(partial.ok());
        auto rows = await(db.select("SELECT v FROM t"));
        QCOMPARE(rows.value().size(), 1);
        QCOMPARE(rows.value().at(0).value("v").toString(), QString("outer"));
    }

    // The step list is fixed at 25 entries, and the indexes of the Create steps are pinned. The
    // other 18 steps are of some other kind, so reordering or inserting a step shows up here.
    void schemaStepsAreTheFixedSequence()
    {
        const auto &steps = vault::indexSchemaSteps();
        QCOMPARE(steps.size(), 25);
        const QList<int> creates = { 0, 1, 3, 4, 8, 14, 17 };
        for (int i = 0; i < steps.size(); ++i)
            QCOMPARE(steps.at(i).kind == vault::SchemaStep::Create, creates.contains(i));
        // Every step is safe to run again on a database that already has it.
        for (const auto &step : steps) {
            if (step.kind == vault::SchemaStep::Create)
                QVERIFY(step.sql.contains("IF NOT EXISTS"));
        }
    }

    // Columns are listed in the order a new database ends up with them. Columns added by later
    // steps follow the original ones; for example, area_id, inputs and context_files close the
    // tasks table.
    void newDatabaseHasEveryColumnInStepOrder_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("areas") << "areas"
                               << QStringList { "id", "workspace_id", "name", "description", "color",
                                      "member_ids", "is_default", "created_at", "updated_at" };
        QTest::newRow("docs") << "docs"
                              << QStringList { "file_path", "workspace_id", "title", "preview", "tags",
                                     "updated_at", "created_at", "project_id", "file_size",
                                     "file_modified_ns", "file_changed_ns" };
        QTest::newRow("docs_fts") << "docs_fts"
                                  << QStringList { "file_path", "workspace_id", "title", "body", "tags" };
        QTest::newRow("templates") << "templates"
                                   << QStringList { "id", "workspace_id", "name", "description", "tags",
                                          "tasks", "flow_depends_on_template_ids", "created_at", "updated_at",
                                          "area_id" };
        QTest::newRow("projects") << "projects"
                                  << QStringList { "id", "workspace_id", "area_id", "name", "description",
                                         "goal", "owner", "start_date", "due_date", "status", "created_at",
                                         "updated_at", "area_ids" };
        QTest::newRow("workflow_runs")
            << "workflow_runs"
            << QStringList { "id", "template_id", "project_id", "name", "status", "task_ids",
                   "depends_on_run_ids", "area_id", "created_at", "updated_at" };
        QTest::newRow("tasks") << "tasks"
                               << QStringList { "id", "workflow_run_id", "title", "description", "status",
                                      "priority", "sort_order", "depends_on", "assignee_id", "assignee_type",
                                      "is_personal", "requires_review", "reviewer_id", "tags", "file_path",
                                      "skill_id", "due_date", "output", "parent_task_id", "created_at",
                                      "updated_at", "area_id", "inputs", "context_files" };
    }
    // run<void> hands applyIndexSchema the connection, and the whole schema sequence is applied to
    // an empty file.
    void newDatabaseHasEveryColumnInStepOrder()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        host::SqlService sql;
        vault::IndexDatabase db(sql, newAddress());
        QVERIFY(await(db.load()).ok());
        QVERIFY(await(db.run<void>(&vault::applyIndexSchema)).ok());
        QCOMPARE(columnsOf(db, table), columns);
    }

    void oldVaultGainsMissingColumnsAndKeepsItsRows()
    {
        host::SqlService sql;
        vault::IndexDatabase db(sql, newAddress());
        // The old tables are built directly with execute, without the schema steps, so the
        // migration below starts from the first layout.
        QVERIFY(await(db.load()).ok());
        // The tables as the first versions made them.
        const QStringList old = {
            "CREATE TABLE docs (file_path TEXT PRIMARY KEY, workspace_id TEXT NOT NULL, title TEXT NOT NULL "
            "DEFAULT '', preview TEXT NOT NULL DEFAULT '', tags TEXT NOT NULL DEFAULT '[]', updated_at TEXT "
            "NOT "
            "NULL, created_at TEXT NOT NULL)",
            "CREATE TABLE templates (id TEXT PRIMARY KEY, name TEXT NOT NULL, description TEXT NOT NULL "
            "DEFAULT "
            "'', tags TEXT NOT NULL DEFAULT '[]', tasks TEXT NOT NULL DEFAULT '[]', created_at TEXT NOT "
            "NULL, "
            "updated_at TEXT NOT NULL)",
            "CREATE TABLE projects (id TEXT PRIMARY KEY, workspace_id TEXT NOT NULL, area_id TEXT, name TEXT "
            "NOT "
            "NULL, description TEXT NOT NULL DEFAULT '', status TEXT NOT NULL DEFAULT 'active', created_at "
            "TEXT "
            "NOT NULL, updated_at TEXT NOT NULL)",
            "CREATE TABLE workflow_runs (id TEXT PRIMARY KEY, template_id TEXT NOT NULL, project_id TEXT NOT "
            "NULL, name TEXT NOT NULL, status TEXT NOT NULL DEFAULT 'active', task_ids TEXT NOT NULL DEFAULT "
            "'[]', created_at TEXT NOT NULL, updated_at TEXT NOT NULL)",
            "CREATE TABLE tasks (id TEXT PRIMARY KEY, workflow_run_id TEXT NOT NULL, title TEXT NOT NULL, "
            "description TEXT NOT NULL DEFAULT '', status TEXT NOT NULL DEFAULT 'backlog', priority TEXT NOT "
            "NULL DEFAULT 'medium', sort_order INTEGER NOT NULL DEFAULT 0, depends_on TEXT NOT NULL DEFAULT "
            "'[]', assignee_id TEXT, assignee_type TEXT, is_personal INTEGER NOT NULL DEFAULT 0, "
            "requires_review "
            "INTEGER NOT NULL DEFAULT 0, reviewer_id TEXT, tags TEXT NOT NULL DEFAULT '[]', file_path TEXT "
            "NOT "
            "NULL DEFAULT '', skill_id TEXT, due_date TEXT, output TEXT, created_at TEXT NOT NULL, "
            "updated_at "
            "TEXT NOT NULL)",
            "INSERT INTO projects (id, workspace_id, area_id, name, created_at, updated_at) VALUES "
            "('proj-1', 'ws1', 'area-legacy', 'Old', '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z')",
            "INSERT INTO projects (id, workspace_id, name, created_at, updated_at) VALUES "
            "('proj-2', 'personal', 'Mine', '2024-01-02T00:00:00.000Z', '2024-01-02T00:00:00.000Z')",
            "INSERT INTO workflow_runs (id, template_id, project_id, name, created_at, updated_at) VALUES "
            "('run-1', 'tmpl-1', 'proj-1', 'Launch', '2024-01-01', '2024-01-01')",
            "INSERT INTO tasks (id, workflow_run_id, title, created_at, updated_at) VALUES "
            "('task-1', 'run-1', 'Write', '2024-01-01', '2024-01-01')",
        };
        // Each statement's own text is the failure message, so a broken line is named in the
        // output.
        for (const QString &statement : old)
            QVERIFY2(await(db.execute(statement)).ok(), qPrintable(statement));

        QVERIFY(await(db.run<void>(&vault::applyIndexSchema)).ok());
        // The old projects table had 8 columns, so the added ones start at index 8. They are
        // appended in step order, which differs from a new database, where status sits between
        // due_date and created_at.
        QCOMPARE(columnsOf(db, "projects").mid(8),
            (QStringList { "goal", "owner", "start_date", "due_date", "area_ids" }));
        // The old tasks table had 20 columns, ending at updated_at, so the four added columns
        // start at index 20.
        QCOMPARE(columnsOf(db, "tasks").mid(20),
            (QStringList { "parent_task_id", "area_id", "inputs", "context_files" }));
        QVERIFY(columnsOf(db, "templates").contains("flow_depends_on_template_ids"));
        QVERIFY(columnsOf(db, "workflow_runs").contains("depends_on_run_ids"));
        QVERIFY(columnsOf(db, "docs").contains("project_id"));

        auto projects = await(vault::ProjectRepository(db).loadAll());
        QVERIFY2(projects.ok(), qPrintable(projects.error()));
        QCOMPARE(projects.value().size(), 2);
        // The first loaded project is proj-1. Its old single area_id column now appears as the one
        // entry in areaIds, and the new text columns read as empty strings.
        const model::Project &legacy = projects.value().at(0);
        QCOMPARE(legacy.areaIds, QStringList { "area-legacy" });
        QCOMPARE(legacy.goal, QString(""));
        QCOMPARE(legacy.owner, QString(""));
        // startDate and dueDate are optional and stay unset, because the added columns are NULL on
        // old rows.
        QVERIFY(!legacy.startDate && !legacy.dueDate);
        QCOMPARE(legacy.status, model::ProjectStatus::Active);
        // proj-2 was inserted with no area_id, so its list is empty. Stored with workspace
        // 'personal', it also reports isPersonal.
        QVERIFY(projects.value().at(1).areaIds.isEmpty());
        QVERIFY(projects.value().at(1).isPersonal());

        auto tasks = await(vault::TaskRepository(db).loadAll());
        QVERIFY2(tasks.ok(), qPrintable(tasks.error()));
        const model::Task &task = tasks.value().at(0);
        // The optional task fields added by migration read as absent on the old row. Priority
        // comes from the old column default 'medium'.
        QVERIFY(!task.parentTaskId && !task.areaId && !task.inputs && !task.contextFiles);
        QCOMPARE(task.priority, model::TaskPriority(model::TaskPriority::Medium));
    }

    // Applying the schema a second time must leave both the schema text and an existing row
    // exactly as they were; the snapshot comparison covers every table, index and trigger.
    void openingTwiceChangesNothing()
    {
        host::SqlService sql;
        vault::IndexDatabase db(sql, newAddress());
        QVERIFY(await(db.load()).ok());
        QVERIFY(await(db.run<void>(&vault::applyIndexSchema)).ok());
        QVERIFY(await(db.execute("INSERT INTO areas (id, workspace_id, name) VALUES ('a', 'w', 'A')")).ok());
        const QString before = schemaSnapshot(db);
        const auto rowsBefore = await(db.select("SELECT * FROM areas")).value();
        QVERIFY(await(db.run<void>(&vault::applyIndexSchema)).ok());
        QCOMPARE(schemaSnapshot(db), before);
        QCOMPARE(await(db.select("SELECT * FROM areas")).value(), rowsBefore);
    }

    // Each row is a file to open, an optional scope folder and whether the open must succeed. An
    // empty scope folder means the home folder is the limit.
    void sqlOpensOnlyInsideItsScope_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("scopeFolder");
        QTest::addColumn<bool>("opens");
        const QString home = QDir::homePath();
        // A sibling of the home folder. m_files is read while the rows are built, so the name
        // includes the counter's value at that moment.
        const QString outside = QDir::cleanPath(home + "/..") + QString("/tw-outside-%1").arg(m_files);
        QTest::newRow("in the home folder") << home + "/in-home.sqlite" << QString() << true;
        QTest::newRow("outside the home folder") << outside + ".sqlite" << QString() << false;
        // The .. segments are resolved before the check, and this path ends in home's parent.
        QTest::newRow("out through ..") << home + "/vault/../../escape.sqlite" << QString() << false;
        // link-out is made by the test body and points at home's parent, so the path only leaves
        // home once the link is followed.
        QTest::newRow("out through a link") << home + "/link-out/escape.sqlite" << QString() << false;
        QTest::newRow("inside the vault")
            << home + "/vault/keelhouse/index.sqlite" << home + "/vault" << true;
        QTest::newRow("beside the vault") << home + "/beside.sqlite" << home + "/vault" << false;
        QTest::newRow("out of the vault through ..")
            << home + "/vault/keelhouse/../../beside.sqlite" << home + "/vault" << false;
        // A scope folder outside home does not widen the limit; the file inside it is still
        // refused.
        QTest::newRow("vault folder outside the scope") << outside + "/index.sqlite" << outside << false;
    }
    void sqlOpensOnlyInsideItsScope()
    {
        QFETCH(QString, file);
        QFETCH(QString, scopeFolder);
        QFETCH(bool, opens);
        const QString home = QDir::homePath();
        QVERIFY(QDir().mkpath(home + "/vault/keelhouse"));
        // The link's result is ignored because an earlier row may already have created it.
        QFile::link(QDir::cleanPath(home + "/.."), home + "/link-out");
        host::SqlService sql;
        auto opened = await(sql.open("sqlite:" + file, scopeFolder));
        QCOMPARE(opened.ok(), opens);
        if (!opens) {
            QVERIFY(opened.error().contains("outside the allowed folders"));
            // A refused open must not leave a file behind.
            QVERIFY(!QFile::exists(file));
        }
    }

    // A session starts with no index. openIndex opens the index file inside the vault's data
    // folder and applies the schema.
    void vaultSessionOwnsTheIndex()
    {
        host::SqlService sql;
        vault::VaultSession session(sql);
        QVERIFY(!session.isIndexOpen());
        QVERIFY(session.index() == nullptr);

        const QString vaultPath = m_dir.filePath("vault");
        QVERIFY(QDir().mkpath(vaultPath + "/keelhouse"));
        auto init = session.openIndex(vaultPath);
        // qWaitFor keeps processing events while it waits for the future, unlike await, which just
        // blocks.
        QVERIFY(QTest::qWaitFor([&] { return init.isFinished(); }));
        QVERIFY2(init.result().ok(), qPrintable(init.result().error()));
        QVERIFY(session.isIndexOpen());
        QVERIFY(QFile::exists(vaultPath + "/keelhouse/index.sqlite"));
        vault::IndexDatabase &db = *session.index();
        // The index lives at a fixed path under the vault folder, and its address is that path
        // behind the sqlite: prefix.
        QCOMPARE(db.address(), "sqlite:" + vaultPath + "/keelhouse/index.sqlite");
        // Removing a task that does not exist succeeds; it still needs the tasks table, so it
        // shows the schema was applied.
        QVERIFY(await(vault::TaskRepository(db).remove("task-1")).ok());
        auto journal = await(db.select("PRAGMA journal_mode"));
        QCOMPARE(journal.value().at(0).value("journal_mode").toString(), QString("wal"));
        // The search table's write-out size is in its settings, set once and kept.
        const QString hashSize = "SELECT v FROM docs_fts_config WHERE k = 'hashsize'";
        auto tuned = await(db.select(hashSize));
        // value(0) returns an empty row if the select found none, so a missing setting fails the
        // comparison instead of reading out of range.
        QCOMPARE(tuned.value().value(0).value("v").toLongLong(), vault::kDocsFtsHashSize);
        // tuneDocsFts is run a second time directly on the connection; the stored setting must
        // equal what the first open wrote.
        QVERIFY(await(db.run<void>([](host::SqlConnection &c) {
            vault::tuneDocsFts(c);
            return host::Status();
        })).ok());
        QCOMPARE(await(db.select(hashSize)).value(), tuned.value());

        // Opening the same vault again keeps one working connection.
        auto again = session.openIndex(vaultPath);
        QVERIFY(QTest::qWaitFor([&] { return again.isFinished(); }));
        QVERIFY2(again.result().ok(), qPrintable(again.result().error()));
        // The index is fetched again after the second open, and the connection behind it still
        // serves requests.
        QVERIFY(await(vault::TaskRepository(*session.index()).remove("task-1")).ok());

        session.closeIndex();
        QVERIFY(!session.isIndexOpen());
        // Another session over the same SQL service has its own state.
        vault::VaultSession other(sql);
        QVERIFY(!other.isIndexOpen());
    }

    // This vault folder was never created, so its data folder is missing and the open is refused
    // with no index left open.
    void openingWithoutTheDataFolderFails()
    {
        host::SqlService sql;
        vault::VaultSession session(sql);
        auto init = session.openIndex(m_dir.filePath("no-vault-here"));
        QVERIFY(QTest::qWaitFor([&] { return init.isFinished(); }));
        QVERIFY(!init.result().ok());
        QVERIFY(!session.isIndexOpen());
    }

    // The index file exists but holds only filler bytes, so opening the handle succeeds and the
    // first create step fails. openIndex reports that failure, yet the session keeps the opened
    // handle.
    void failingCreateStepRejectsButKeepsTheHandle()
    {
        host::SqlService sql;
        vault::VaultSession session(sql);
        const QString vaultPath = m_dir.filePath("damaged-vault");
        QVERIFY(QDir().mkpath(vaultPath + "/keelhouse"));
        {
            // Not a database: SQLite opens it lazily, and the first create step fails.
            QFile damaged(vaultPath + "/keelhouse/index.sqlite");
            QVERIFY(damaged.open(QIODevice::WriteOnly));
            damaged.write(QByteArray(8192, 'x'));
        }
        auto init = session.openIndex(vaultPath);
        QVERIFY(QTest::qWaitFor([&] { return init.isFinished(); }));
        QVERIFY(!init.result().ok());
        QVERIFY(!init.result().error().isEmpty());
        QVERIFY(session.isIndexOpen());
    }

    // Each row pairs raw search text with the query buildFtsQuery must return. Every word becomes
    // a prefix term ending in *, and anything that is not an ASCII letter or digit separates
    // words.
    void ftsQueryBuilding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        // The apostrophe splits plan's into plan and s.
        QTest::newRow("apostrophe") << "Q3 plan's"
                                    << "Q3* plan* s*";
        QTest::newRow("comma and bang") << "hello, world!"
                                        << "hello* world*";
        QTest::newRow("outer spaces") << "   spaced   out  "
                                      << "spaced* out*";
        QTest::newRow("tabs and newlines") << "a\tb\nc"
                                           << "a* b* c*";
        // Text with no words at all gives an empty query rather than a lone *.
        QTest::newRow("punctuation only") << "!?.,;:'\"-*()"
                                          << "";
        QTest::newRow("empty") << ""
                               << "";
        // Quotes, brackets, colons, ^, - and the inner * are all separators, so no search syntax
        // from the input survives.
        QTest::newRow("fts syntax") << "\"NEAR(a b)\" title:x ^y -z a*b"
                                    << "NEAR* a* b* title* x* y* z* a* b*";
        // Capitalised OR, AND and NOT are operators in SQLite's full-text syntax, so they are
        // quoted to be searched as plain words. In lower case they are not operators and stay
        // bare.
        QTest::newRow("operators in capitals") << "cats OR dogs AND NOT birds"
                                               << "cats* \"OR\"* dogs* \"AND\"* \"NOT\"* birds*";
        QTest::newRow("operators in lower case") << "or and not"
                                                 << "or* and* not*";
        QTest::newRow("sql") << "'; DROP TABLE docs; --"
                             << "DROP* TABLE* docs*";
        // Accented letters count as separators, so café gives caf and über gives ber.
        QTest::newRow("non-ascii letters") << "café über"
                                           << "caf* ber*";
    }
    void ftsQueryBuilding()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QCOMPARE(vault::buildFtsQuery(text), query);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, which provides the event loop that
// qWaitFor processes while it waits.
QTEST_GUILESS_MAIN(TestIndexDatabase)
#include "tst_indexdatabase.moc"
