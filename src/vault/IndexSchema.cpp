#include "vault/IndexSchema.h"

#include "host/SqlConnection.h"

namespace tw::vault {

using host::SqlConnection;
using host::Status;

namespace {
// The search table's columns and options; a table made with anything else is rebuilt by
// migrateDocsFts. One string, so the create step and the migration cannot drift apart.
const QString &docsFtsModule()
{
    // Built on the first call and reused after that. With kDocsFtsPrefixLengths "1 2 3" the text
    // is fts5(file_path UNINDEXED, workspace_id UNINDEXED, title, body, tags, prefix='1 2 3'). The
    // two UNINDEXED columns are stored and returned but never matched by a full-text query, so
    // only title, body and tags are searched.
    static const QString module
        = QStringLiteral("fts5(file_path UNINDEXED, workspace_id UNINDEXED, title, body, tags, prefix='%1')")
              .arg(QLatin1String(kDocsFtsPrefixLengths));
    return module;
}
} // namespace

// Built once and returned by reference, so every caller reads the same list. Each Create uses IF
// NOT EXISTS, and several AddColumn steps name a column the Create above them already has
// (templates.workspace_id, projects.goal, tasks.parent_task_id). On a freshly made table those
// fail as duplicates and are passed over. On an older table they add what it lacks, so running the
// whole list again is harmless.
const QList<SchemaStep> &indexSchemaSteps()
{
    // Each AddColumn comes after the Create of its table: altering a table that does not exist yet
    // would fail, and applyIndexSchema would pass that failure over like a duplicate column,
    // leaving the column missing. docs_fts must be created here, before migrateDocsFts compares
    // its definition.
    static const QList<SchemaStep> steps = {
        { SchemaStep::Create,
            QStringLiteral("CREATE TABLE IF NOT EXISTS areas ("
                           "id TEXT PRIMARY KEY, "
                           "workspace_id TEXT NOT NULL, "
                           "name TEXT NOT NULL, "
                           "description TEXT NOT NULL DEFAULT '', "
                           "color TEXT NOT NULL DEFAULT 'emerald', "
                           "member_ids TEXT NOT NULL DEFAULT '[]', "
                           "is_default INTEGER NOT NULL DEFAULT 0, "
                           "created_at TEXT NOT NULL DEFAULT (datetime('now')), "
                           "updated_at TEXT NOT NULL DEFAULT (datetime('now')))") },
        { SchemaStep::Create,
            QStringLiteral("CREATE TABLE IF NOT EXISTS docs ("
                           "file_path TEXT PRIMARY KEY, "
                           "workspace_id TEXT NOT NULL, "
                           "title TEXT NOT NULL DEFAULT '', "
                           "preview TEXT NOT NULL DEFAULT '', "
                           "tags TEXT NOT NULL DEFAULT '[]', "
                           "updated_at TEXT NOT NULL, "
                           "created_at TEXT NOT NULL)") },
        { SchemaStep::AddColumn, QStringLiteral("ALTER TABLE docs ADD COLUMN project_id TEXT") },
        { SchemaStep::Create,
            QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS docs_fts USING ") + docsFtsModule() },
        { SchemaStep::Create,
            QStringLiteral("CREATE TABLE IF NOT EXISTS templates ("
                           "id TEXT PRIMARY KEY, "
                           "workspace_id TEXT NOT NULL DEFAULT '', "
                           "name TEXT NOT NULL, "
                           "description TEXT NOT NULL DEFAULT '', "
                           "tags TEXT NOT NULL DEFAULT '[]', "
                           "tasks TEXT NOT NULL DEFAULT '[]', "
                           "flow_depends_on_template_ids TEXT NOT NULL DEFAULT '[]', "
                           "created_at TEXT NOT NULL, "
                           "updated_at TEXT NOT NULL)") },
        { SchemaStep::AddColumn,
            QStringLiteral("ALTER TABLE templates ADD COLUMN workspace_id TEXT NOT NULL DEFAULT ''") },
        { SchemaStep::AddColumn, QStringLiteral("ALTER TABLE templates ADD COLUMN area_id TEXT") },
        { SchemaStep::AddColumn,
            QStringLiteral("ALTER TABLE templates ADD COLUMN flow_depends_on_template_ids "
                           "TEXT NOT NULL DEFAULT '[]'") },
        { SchemaStep::Create,
            QStringLiteral("CREATE TABLE IF NOT EXISTS projects ("
                           "id TEXT PRIMARY KEY, "
                           "workspace_id TEXT NOT NULL, "
                           "area_id TEXT, "
                           "name TEXT NOT NULL, "
                           "description TEXT NOT NULL DEFAULT '', "
                           "goal TEXT NOT NULL DEFAULT '', "
                           "owner TEXT NOT NULL DEFAULT '', "
                           "start_date TEXT, "
                           "due_date TEXT, "
                           "status TEXT NOT NULL DEFAULT 'active', "
                           "created_at TEXT NOT NULL, "
                           "updated_at TEXT NOT NULL)") },
        { SchemaStep::AddColumn,
            QStringLiteral("ALTER TABLE projects ADD COLUMN goal TEXT NOT NULL DEFAULT ''") },
        { SchemaStep::AddColumn,
            QStringLiteral("ALTER TABLE projects ADD COLUMN owner TEXT NOT NULL DEFAULT ''") },
        { SchemaStep::AddColumn, QStringLiteral("ALTER TABLE projects ADD COLUMN start_date TEXT") },
        { SchemaStep::AddColumn, QStringLiteral("ALTER TABLE projects ADD COLUMN due_date TEXT") },
        { SchemaStep::AddColumn,
            QStringLiteral("ALTER TABLE projects ADD COLUMN area_ids TEXT NOT NULL DEFAULT '[]'") },
        { SchemaStep::Create,
            QStringLiteral("CREATE TABLE IF NOT EXISTS workflow_runs ("
                           "id TEXT PRIMARY KEY, "
                           "template_id TEXT NOT NULL, "
                           "project_id TEXT NOT NULL, "
                           "name TEXT NOT NULL, "
                           "status TEXT NOT NULL DEFAULT 'active', "
                           "task_ids TEXT NOT NULL DEFAULT '[]', "
                           "depends_on_run_ids TEXT NOT NULL DEFAULT '[]', "
                           "area_id TEXT, "
                           "created_at TEXT NOT NULL, "
                           "updated_at TEXT NOT NULL)") },
        { SchemaStep::AddColumn, QStringLiteral("ALTER TABLE workflow_runs ADD COLUMN area_id TEXT") },
        { SchemaStep::AddColumn,
            QStringLiteral("ALTER TABLE workflow_runs ADD COLUMN depends_on_run_ids "
                           "TEXT NOT NULL DEFAULT '[]'") },
        { SchemaStep::Create,
            QStringLiteral("CREATE TABLE IF NOT EXISTS tasks ("
                           "id TEXT PRIMARY KEY, "
                           "workflow_run_id TEXT NOT NULL, "
                           "title TEXT NOT NULL, "
                           "description TEXT NOT NULL DEFAULT '', "
                           "status TEXT NOT NULL DEFAULT 'backlog', "
                           "priority TEXT NOT NULL DEFAULT 'medium', "
                           "sort_order INTEGER NOT NULL DEFAULT 0, "
                           "depends_on TEXT NOT NULL DEFAULT '[]', "
                           "assignee_id TEXT, "
                           "assignee_type TEXT, "
                           "is_personal INTEGER NOT NULL DEFAULT 0, "
                           "requires_review INTEGER NOT NULL DEFAULT 0, "
                           "reviewer_id TEXT, "
                           "tags TEXT NOT NULL DEFAULT '[]', "
                           "file_path TEXT NOT NULL DEFAULT '', "
                           "skill_id TEXT, "
                           "due_date TEXT, "
                           "output TEXT, "
                           "parent_task_id TEXT, "
                           "created_at TEXT NOT NULL, "
                           "updated_at TEXT NOT NULL)") },
        { SchemaStep::AddColumn, QStringLiteral("ALTER TABLE tasks ADD COLUMN parent_task_id TEXT") },
        { SchemaStep::AddColumn, QStringLiteral("ALTER TABLE tasks ADD COLUMN area_id TEXT") },
        { SchemaStep::AddColumn, QStringLiteral("ALTER TABLE tasks ADD COLUMN inputs TEXT") },
        { SchemaStep::AddColumn, QStringLiteral("ALTER TABLE tasks ADD COLUMN context_files TEXT") },
        // The stamp of the file a document row was read from (DocFileStamp), NULL when unknown.
        { SchemaStep::AddColumn, QStringLiteral("ALTER TABLE docs ADD COLUMN file_size INTEGER") },
        { SchemaStep::AddColumn, QStringLiteral("ALTER TABLE docs ADD COLUMN file_modified_ns INTEGER") },
        { SchemaStep::AddColumn, QStringLiteral("ALTER TABLE docs ADD COLUMN file_changed_ns INTEGER") },
    };
    return steps;
}

Status applyIndexSchema(SqlConnection &db)
{
    // Steps run in list order. A Create that fails returns at once, so later steps are not run and
    // the migration is skipped.
    for (const SchemaStep &step : indexSchemaSteps()) {
        // The result of an AddColumn is not inspected further, so any error it returns is passed
        // over, not only a duplicate column.
        auto done = db.execute(step.sql);
        if (!done && step.kind == SchemaStep::Create)
            return Status::failure(done.error());
    }
    // Reached only when every Create succeeded, so docs_fts exists when the migration looks up its
    // definition. The migration's status becomes the result.
    return migrateDocsFts(db);
}

Status migrateDocsFts(SqlConnection &db)
{
    // sqlite_master keeps the CREATE text each table was made with. For a virtual table that text
    // ends with the module clause, so comparing its tail with docsFtsModule() tells whether the
    // table has the current columns and prefix option.
    auto current = db.select(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'docs_fts'"));
    // A failed lookup returns its error and leaves the table untouched.
    if (!current)
        return Status::failure(current.error());
    // No row means there is no docs_fts to rebuild. A tail equal to the module text means the
    // table is already current. In both cases nothing is changed and success is returned.
    if (current.value().isEmpty()
        || current.value().constFirst().value(QStringLiteral("sql")).toString().endsWith(docsFtsModule()))
        return {};

    // An FTS5 table's columns and prefix indexes are fixed when it is made, so the table is made
    // anew beside the old one, the rows are copied across (their rowids kept: they are the docs
    // rowids) and the new table takes the old one's name. One transaction: a failure leaves the
    // old table as it was.
    return db.transaction([&db]() -> Status {
        // The order matters. First drop any docs_fts_next left over, then create it with the
        // current module, then set its hashsize before the bulk copy so the copied rows are
        // written out in large segments. Next copy every row with its rowid, and last drop the old
        // table and rename the new one. The hashsize insert uses the FTS5 command form, where the
        // column named like the table carries the option name and rank carries its value.
        const QString steps[] = {
            QStringLiteral("DROP TABLE IF EXISTS docs_fts_next"),
            QStringLiteral("CREATE VIRTUAL TABLE docs_fts_next USING ") + docsFtsModule(),
            QStringLiteral("INSERT INTO docs_fts_next (docs_fts_next, rank) VALUES ('hashsize', %1)")
                .arg(kDocsFtsHashSize),
            QStringLiteral("INSERT INTO docs_fts_next (rowid, file_path, workspace_id, title, body, tags) "
                           "SELECT rowid, file_path, workspace_id, title, body, tags FROM docs_fts"),
            QStringLiteral("DROP TABLE docs_fts"),
            QStringLiteral("ALTER TABLE docs_fts_next RENAME TO docs_fts"),
        };
        // The first statement that fails ends the loop. Its error, prefixed with what was being
        // done, is returned from the lambda to db.transaction.
        for (const QString &sql : steps) {
            if (auto done = db.execute(sql); !done)
                return Status::failure(QStringLiteral("rebuilding the search table: %1").arg(done.error()));
        }
        return {};
    });
}

Status checkFts5(SqlConnection &db)
{
    // A throwaway FTS5 table in the temp schema tests that the module loads without writing
    // anything to the main database file. IF NOT EXISTS lets a probe left over on this connection
    // pass.
    auto probe
        = db.execute(QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS temp.tw_fts5_probe USING fts5(x)"));
    if (!probe) {
        return Status::failure(
            QStringLiteral("this SQLite has no FTS5 full-text search, which the index needs (%1)")
                .arg(probe.error()));
    }
    // The drop's result is ignored: a temp table is discarded with the connection in any case.
    db.execute(QStringLiteral("DROP TABLE IF EXISTS temp.tw_fts5_probe"));
    return {};
}

void tuneForIndexing(SqlConnection &db)
{
    db.execute(QStringLiteral("PRAGMA journal_mode=WAL"));
    // In WAL mode, NORMAL keeps the database consistent after a crash but may lose the most recent
    // commits on power loss.
    db.execute(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // Work on a large vault touches more pages than the default 2 MB cache holds: with 64 MB two
    // 10,000-document passes read 30,000 pages back instead of 100,000. Bulk passes raise it further
    // while they run (DocIndex::upsertMany).
    db.execute(QStringLiteral("PRAGMA cache_size=-65536"));
    // The savepoints of a bulk pass keep the original of every page they change; in memory
    // instead of a temporary file that is thousands of writes fewer.
    db.execute(QStringLiteral("PRAGMA temp_store=MEMORY"));
}

// Reads the table's config row first and writes only when the stored value differs. Opening an
// already tuned database therefore writes nothing.
void tuneDocsFts(SqlConnection &db)
{
    // Stored in the search table's own settings, so it is written once, not at every open.
    auto current = db.select(QStringLiteral("SELECT v FROM docs_fts_config WHERE k = 'hashsize'"));
    // A failed select, a missing row or a different value all fall through to the insert, whose
    // result is also ignored.
    if (current && !current.value().isEmpty()
        && current.value().constFirst().value(QStringLiteral("v")).toLongLong() == kDocsFtsHashSize)
        return;
    // $1 binds kDocsFtsHashSize (8 × 1024 × 1024 = 8,388,608). The 'hashsize' command stores it in
    // docs_fts_config, where the check above finds it on the next call.
    db.execute(QStringLiteral("INSERT INTO docs_fts (docs_fts, rank) VALUES ('hashsize', $1)"),
        { kDocsFtsHashSize });
}

// The LEFT JOIN keeps search rows that have no docs row. Their d.rowid is NULL, and IS NOT treats
// NULL as a value that differs from any rowid, so those rows count as out of line too. Example: a
// search row at rowid 7 for a.md counts when docs has a.md at rowid 9, and so does a search row
// for a file that docs no longer holds.
Status linkDocsFtsRowids(SqlConnection &db)
{
    // The check reads every search row once; only a database that is out of line pays for more.
    auto stray = db.select(QStringLiteral("SELECT count(*) AS n FROM docs_fts AS f "
                                          "LEFT JOIN docs AS d ON d.file_path = f.file_path "
                                          "WHERE d.rowid IS NOT f.rowid"));
    if (!stray)
        return Status::failure(stray.error());
    // count(*) without GROUP BY always yields exactly one row. Zero there means every search row
    // already carries its document's rowid.
    if (stray.value().value(0).value(QStringLiteral("n")).toLongLong() == 0)
        return {};

    return db.transaction([&db]() -> Status {
        // The out-of-line rows are saved to a temp table before being deleted, since the insert
        // needs their text afterwards. The insert skips NULL new_rowid (rows with no document),
        // skips rowids already in docs_fts (a row already in place wins), and keeps one row per
        // new_rowid. Example: a.md at rowids 3 and 5, with docs a.md at 9: both are saved and
        // deleted, and one comes back at 9.
        const QString steps[] = {
            QStringLiteral("CREATE TEMP TABLE tw_fts_relink AS "
                           "SELECT f.rowid AS old_rowid, d.rowid AS new_rowid, f.file_path, f.workspace_id, "
                           "f.title, f.body, f.tags FROM docs_fts AS f "
                           "LEFT JOIN docs AS d ON d.file_path = f.file_path WHERE d.rowid IS NOT f.rowid"),
            QStringLiteral("DELETE FROM docs_fts WHERE rowid IN (SELECT old_rowid FROM tw_fts_relink)"),
            QStringLiteral("INSERT INTO docs_fts (rowid, file_path, workspace_id, title, body, tags) "
                           "SELECT new_rowid, file_path, workspace_id, title, body, tags FROM tw_fts_relink "
                           "WHERE new_rowid IS NOT NULL AND new_rowid NOT IN (SELECT rowid FROM docs_fts) "
                           "GROUP BY new_rowid"),
            QStringLiteral("DROP TABLE temp.tw_fts_relink"),
        };
        // The first failing statement returns its error unchanged from the lambda, and the temp
        // table's DROP is then skipped as well.
        for (const QString &sql : steps) {
            if (auto done = db.execute(sql); !done)
                return Status::failure(done.error());
        }
        return {};
    });
}

} // namespace tw::vault
