// The index database on the paths a large vault exercises at start-up and while searching:
//  1. indexing 20,000 markdown documents of about 2 KB (the start-up scan's upserts), target < 3 s;
//  2. search over those documents side by side with the bare FTS5 query (SearchSideBySide.cpp);
//  3. loading 20,000 tasks, 2,000 runs, 500 projects, 100 templates and 50 areas into records,
//     target < 300 ms.
// Each is timed with the tuned connection (WAL, synchronous=NORMAL, bulk pass in one
// transaction) and, for comparison, with SQLite's defaults and one statement per commit; the
// slow variants run on a smaller count and report the figure per item as well.
// The database lives in a temporary folder inside the home folder and is removed afterwards.
// Run: build-*/bench/index/bench_index [index] [migrate] [search] [load] [--fast] [--docs N] [--queries N]
#include "BenchWords.h"
#include "SearchSideBySide.h"
#include "host/SqlService.h"
#include "model/records/RecordJson.h"
#include "vault/AreaRepository.h"
#include "vault/DocIndex.h"
#include "vault/IndexDatabase.h"
#include "vault/IndexSchema.h"
#include "vault/ProjectRepository.h"
#include "vault/RunRepository.h"
#include "vault/TaskRepository.h"
#include "vault/TemplateRepository.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

using namespace tw;
using bench::Words;
using host::Status;

namespace {

// Blocks the calling thread until the future finishes, then returns its result.
template <typename T> T await(QFuture<T> future)
{
    future.waitForFinished();
    return future.result();
}

void check(const Status &s, const char *what)
{
    // Any failure ends the whole program with status 1 and a message naming the step.
    if (!s.ok()) {
        std::fprintf(stderr, "%s failed: %s\n", what, qPrintable(s.error()));
        std::exit(1);
    }
}

QList<model::VaultDoc> makeDocs(int count, Words &words)
{
    QList<model::VaultDoc> docs;
    docs.reserve(count);
    for (int i = 0; i < count; ++i) {
        model::VaultDoc d;
        d.filePath = QStringLiteral("/home/user/Vault/Acme/Docs/doc-%1.md").arg(i);
        // Every tenth document (0, 10, 20, …) goes to the personal workspace, so a search limited
        // to ws-acme skips a tenth of them.
        d.workspaceId = i % 10 == 0 ? QStringLiteral("personal") : QStringLiteral("ws-acme");
        d.title = words.any() + ' ' + words.any();
        d.body = words.text(2000);
        d.preview = d.body->left(180);
        d.tags = { words.any(), words.any() };
        d.createdAt = QStringLiteral("2025-01-01T00:00:00.000Z");
        // The day cycles through 01 to 28 with zero padding: for i = 30 it is 1 + 30 % 28 = 3, so
        // "2025-01-03".
        d.updatedAt = QStringLiteral("2025-01-%1T00:00:00.000Z").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        docs.append(std::move(d));
    }
    return docs;
}

struct Bench {
    // Each open adds a new database file to this folder, and the whole folder is removed when the
    // Bench is destroyed.
    QTemporaryDir dir { QDir::homePath() + QStringLiteral("/bench-index-XXXXXX") };
    int files = 0;
    host::SqlService sql;

    // Names the file of the most recent open: open increments files before building the name, so
    // after two opens this is index2.sqlite.
    QString lastFile() const { return dir.filePath(QStringLiteral("index%1.sqlite").arg(files)); }

    std::unique_ptr<vault::IndexDatabase> open(bool tuned)
    {
        // Every open uses a new file, so the variants never see one another's rows.
        auto db = std::make_unique<vault::IndexDatabase>(
            sql, QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("index%1.sqlite").arg(++files)));
        check(await(db->load()).ok() ? Status() : Status::failure("open"), "open");
        // The indexing tuning is applied before the schema and the search tuning after it. The
        // lambda returns the schema's status, so a schema failure is reported under "schema".
        check(await(db->run<void>([tuned](host::SqlConnection &c) {
            if (tuned)
                vault::tuneForIndexing(c);
            auto schema = vault::applyIndexSchema(c);
            if (tuned)
                vault::tuneDocsFts(c);
            return schema;
        })),
            "schema");
        return db;
    }
};

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// CPU time of the whole process (both threads), in ms: on a shared, loaded machine the wall
// clock mostly measures waiting for a core, so both figures are reported.
double cpuMs()
{
    // Adds user and system time of all threads. For example, 1 s 200,000 µs user plus 300,000 µs
    // system gives 1000 + 500 = 1500 ms.
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Wall and CPU time of `work`.
template <typename F> std::pair<double, double> timed(F work)
{
    // The CPU reading is taken before the wall timer starts.
    const double cpu = cpuMs();
    QElapsedTimer t;
    t.start();
    work();
    return { ms(t), cpuMs() - cpu };
}

// The three statements one by one, each committed on its own, the search row found by
// scanning for its file_path: how the index would behave without the tuning.
void indexOneStatementAtATime(vault::IndexDatabase &db, const QList<model::VaultDoc> &docs)
{
    // Only the last insert's future is awaited; the results of the earlier statements are not
    // checked.
    QFuture<host::Result<host::SqlExecResult>> last;
    for (const model::VaultDoc &d : docs) {
        // project_id is written as NULL. created_at is left out of the update list, so indexing a
        // document again keeps its first created_at.
        db.execute(QStringLiteral(
                       "INSERT INTO docs (file_path, workspace_id, project_id, title, preview, tags, "
                       "updated_at, created_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8) "
                       "ON CONFLICT(file_path) DO UPDATE SET workspace_id = excluded.workspace_id, "
                       "project_id = excluded.project_id, title = excluded.title, "
                       "preview = excluded.preview, tags = excluded.tags, updated_at = excluded.updated_at"),
            { d.filePath, d.workspaceId, QVariant(), d.title, d.preview,
                model::json::toText(model::json::fromStringList(d.tags)), d.updatedAt, d.createdAt });
        db.execute(QStringLiteral("DELETE FROM docs_fts WHERE file_path = $1"), { d.filePath });
        // The docs table stores tags as JSON text, while the search row gets them joined with
        // spaces.
        last = db.execute(QStringLiteral("INSERT INTO docs_fts (file_path, workspace_id, title, body, tags) "
                                         "VALUES ($1, $2, $3, $4, $5)"),
            { d.filePath, d.workspaceId, d.title, *d.body, d.tags.join(' ') });
    }
    await(last);
}

void indexPerDocument(vault::IndexDatabase &db, const QList<model::VaultDoc> &docs)
{
    vault::DocIndex index(db);
    QFuture<Status> last;
    for (const model::VaultDoc &d : docs)
        last = index.upsert(d);
    check(await(last), "upsert");
}

void indexInOnePass(vault::IndexDatabase &db, const QList<model::VaultDoc> &docs)
{
    check(await(vault::DocIndex(db).upsertMany(docs)), "upsertMany");
}

void fillWorkTables(vault::IndexDatabase &db, Words &words)
{
    // One explicit transaction wraps every upsert below. The COMMIT at the end is awaited, but its
    // result is not checked.
    check(await(db.execute(QStringLiteral("BEGIN"))).ok() ? Status() : Status::failure("begin"), "begin");
    for (int i = 0; i < 50; ++i) {
        model::Area a;
        a.id = QStringLiteral("area-%1").arg(i);
        a.workspaceId = QStringLiteral("ws-acme");
        a.name = words.any();
        a.memberIds = { QStringLiteral("u1"), QStringLiteral("u2") };
        vault::AreaRepository(db).upsert(a, QStringLiteral("2026-01-01T00:00:00.000Z"));
    }
    for (int i = 0; i < 100; ++i) {
        model::FlowTemplate f;
        f.id = QStringLiteral("tmpl-%1").arg(i);
        f.workspaceId = QStringLiteral("ws-acme");
        f.name = words.any();
        f.description = words.text(200);
        f.tags = { words.any() };
        for (int s = 0; s < 6; ++s) {
            model::TemplateTask step;
            step.id = QStringLiteral("ttask-%1-%2").arg(i).arg(s);
            step.title = words.text(30);
            step.description = words.text(120);
            step.order = s;
            if (s > 0)
                step.dependsOn = { QStringLiteral("ttask-%1-%2").arg(i).arg(s - 1) };
            step.assigneeType = model::AssigneeKind::Agent;
            step.agentId = QStringLiteral("nora");
            step.skillId = QStringLiteral("draft");
            f.tasks.append(step);
        }
        f.createdAt = f.updatedAt = QStringLiteral("2025-01-01T00:00:00.000Z");
        vault::TemplateRepository(db).upsert(f);
    }
    for (int i = 0; i < 500; ++i) {
        model::Project p;
        p.id = QStringLiteral("proj-%1").arg(i);
        p.workspaceId = QStringLiteral("ws-acme");
        // Projects, runs and tasks refer to rows made above: project 123 is in area-23, and run
        // 1234 uses tmpl-34 and proj-234.
        p.areaIds = { QStringLiteral("area-%1").arg(i % 50) };
        p.name = words.any();
        p.description = words.text(200);
        p.goal = words.text(60);
        p.createdAt = p.updatedAt = QStringLiteral("2025-01-01T00:00:00.000Z");
        vault::ProjectRepository(db).upsert(p);
    }
    for (int i = 0; i < 2000; ++i) {
        model::FlowRun r;
        r.id = QStringLiteral("run-%1").arg(i);
        r.templateId = QStringLiteral("tmpl-%1").arg(i % 100);
        r.projectId = QStringLiteral("proj-%1").arg(i % 500);
        r.name = words.any();
        for (int k = 0; k < 10; ++k)
            r.taskIds.append(QStringLiteral("task-%1").arg(i * 10 + k));
        r.createdAt = r.updatedAt = QStringLiteral("2025-01-01T00:00:00.000Z");
        vault::RunRepository(db).upsert(r);
    }
    QFuture<Status> last;
    for (int i = 0; i < 20000; ++i) {
        model::Task t;
        t.id = QStringLiteral("task-%1").arg(i);
        // Task i belongs to run i / 10, matching the ids that run lists: task-123 is in run-12
        // with order 3 and depends on task-122.
        t.workflowRunId = QStringLiteral("run-%1").arg(i / 10);
        t.title = words.text(40);
        t.description = words.text(300);
        t.status = model::TaskStatus::Pending;
        t.order = i % 10;
        if (i % 10 > 0)
            t.dependsOn = { QStringLiteral("task-%1").arg(i - 1) };
        t.assigneeType = model::AssigneeKind::Agent;
        t.assigneeId = QStringLiteral("nora");
        t.skillId = QStringLiteral("draft");
        if (i % 3 == 0)
            t.inputs = model::InputValues { { QStringLiteral("topic"), words.text(40) } };
        t.tags = { words.any() };
        t.filePath = QStringLiteral("/home/user/Vault/Acme/Projects/p/tasks/task-%1.md").arg(i);
        t.createdAt = t.updatedAt = QStringLiteral("2025-01-01T00:00:00.000Z");
        // Only the last task's future is kept and checked; the returns of the earlier upserts are
        // dropped.
        last = vault::TaskRepository(db).upsert(t);
    }
    check(await(last), "fill");
    await(db.execute(QStringLiteral("COMMIT")));
}

void loadEverything(vault::IndexDatabase &db, qsizetype *records)
{
    // Issued together, as start-up does, and awaited together.
    auto areas = vault::AreaRepository(db).loadAll();
    auto templates = vault::TemplateRepository(db).loadAll();
    auto projects = vault::ProjectRepository(db).loadAll();
    auto runs = vault::RunRepository(db).loadAll();
    auto tasks = vault::TaskRepository(db).loadAll();
    const auto a = await(areas);
    const auto tm = await(templates);
    const auto p = await(projects);
    const auto r = await(runs);
    const auto k = await(tasks);
    for (const QString &error : { a.error(), tm.error(), p.error(), r.error(), k.error() })
        check(error.isEmpty() ? Status() : Status::failure(error), "loadAll");
    *records = a.value().size() + tm.value().size() + p.value().size() + r.value().size() + k.value().size();
}

// The database's size once the WAL is folded in: the whole file, and the part that is the search
// table (its segments, its copy of the text and its per-row sizes).
void printSize(vault::IndexDatabase &db, const char *when)
{
    // TRUNCATE copies the WAL into the main file and empties it, so the page counts below cover
    // all the data.
    await(db.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    auto pages = await(db.select(QStringLiteral("SELECT page_count * page_size AS bytes, freelist_count * "
                                                "page_size AS free FROM pragma_page_count, pragma_page_size, "
                                                "pragma_freelist_count")));
    // LIKE also treats the underscore as a wildcard, so this sums every table whose name starts
    // with docs and any character followed by fts.
    auto fts = await(
        db.select(QStringLiteral("SELECT sum(pgsize) AS bytes FROM dbstat WHERE name LIKE 'docs_fts%'")));
    auto segments = await(db.select(QStringLiteral("SELECT sum(pgsize) AS bytes FROM dbstat WHERE name = "
                                                   "'docs_fts_data' OR name = 'docs_fts_idx'")));
    // Gives -1 when a query fails or returns no row, for example when the dbstat table is not
    // available.
    const auto mb = [](const host::Result<QList<host::SqlRow>> &r) {
        return r && !r.value().isEmpty() ? r.value().at(0).value(QStringLiteral("bytes")).toDouble() / 1e6
                                         : -1.0;
    };
    std::printf("database size %s: file %.1f MB (%.1f MB free pages), search table %.1f MB, of it the "
                "index segments %.1f MB\n",
        when, mb(pages), pages ? pages.value().at(0).value(QStringLiteral("free")).toDouble() / 1e6 : -1.0,
        mb(fts), mb(segments));
}

} // namespace

void report(const char *what, int count, std::pair<double, double> t)
{
    // The per-document figure is wall time divided by count: 3,000 ms over 20,000 documents is
    // 0.15 ms per document.
    std::printf("%-78s %6d docs: wall %7.0f ms, cpu %6.0f ms (wall %.2f ms/doc)\n", what, count, t.first,
        t.second, t.first / count);
}

// Arguments (all optional): "index", "search" and/or "load" run only those parts (search needs
// index); "migrate" adds the rebuild of an older search table to the index part; "--fast" skips
// the slow comparison variants; "--docs N" indexes N documents; "--queries N" times N searches
// per query set.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool fast = args.contains(QStringLiteral("--fast"));
    int docCount = 20000;
    // A trailing --docs with no value is ignored, and a value that is not a number becomes 0,
    // which is then raised to 1.
    if (const qsizetype at = args.indexOf(QStringLiteral("--docs")); at >= 0 && at + 1 < args.size())
        docCount = std::max(1, args.at(at + 1).toInt());
    int queries = 200;
    if (const qsizetype at = args.indexOf(QStringLiteral("--queries")); at >= 0 && at + 1 < args.size())
        queries = std::max(1, args.at(at + 1).toInt());
    // The other arguments, migrate and --fast, do not narrow the run, so given alone they still
    // run every part.
    const bool all = !args.contains(QStringLiteral("index")) && !args.contains(QStringLiteral("search"))
        && !args.contains(QStringLiteral("load"));
    const bool doSearch = all || args.contains(QStringLiteral("search"));
    // Searching runs over the database built by the index part, so asking for search also turns
    // indexing on.
    const bool doIndex = all || doSearch || args.contains(QStringLiteral("index"));
    const bool doLoad = all || args.contains(QStringLiteral("load"));

    Bench bench;
    // A fixed seed gives the same documents on every run.
    Words words(20251215);

    if (doIndex) {
        std::printf("== indexing documents of about 2 KB\n");
        const auto docs = makeDocs(docCount, words);
        // The slow variants run on the first 200 or 1,000 documents only; the per-document column
        // is what compares them with the full passes.
        if (!fast) {
            {
                const auto some = docs.mid(0, 200);
                auto db = bench.open(false);
                report("defaults, three statements committed alone, search row found by scan",
                    int(some.size()), timed([&] { indexOneStatementAtATime(*db, some); }));
                // The new database is opened before the old one is released by the assignment.
                db = bench.open(false);
                report("defaults, upsert (one transaction per document)", int(some.size()),
                    timed([&] { indexPerDocument(*db, some); }));
            }
            {
                const auto some = docs.mid(0, 1000);
                auto db = bench.open(true);
                report("WAL, three statements committed alone, search row found by scan", int(some.size()),
                    timed([&] { indexOneStatementAtATime(*db, some); }));
                db = bench.open(true);
                report("WAL + synchronous=NORMAL, upsert (one transaction per document)", int(some.size()),
                    timed([&] { indexPerDocument(*db, some); }));
            }
            {
                auto db = bench.open(false);
                report("defaults, upsertMany (one transaction for the pass)", docCount,
                    timed([&] { indexInOnePass(*db, docs); }));
            }
        }
        auto db = bench.open(true);
        report("WAL + synchronous=NORMAL, upsertMany (one transaction for the pass)", docCount,
            timed([&] { indexInOnePass(*db, docs); }));
        printSize(*db, "after one pass");
        // The second pass runs over a full index, so every document is an update rather than an
        // insert.
        report("the same pass again over the indexed vault (every document replaced)", docCount,
            timed([&] { indexInOnePass(*db, docs); }));
        const auto relink
            = timed([&] { check(await(db->run<void>(&vault::linkDocsFtsRowids)), "relink check"); });
        std::printf("rowid link check at open over %d docs: wall %.0f ms, cpu %.0f ms\n", docCount,
            relink.first, relink.second);

        if (args.contains(QStringLiteral("migrate"))) {
            // A vault indexed before the prefix indexes: the search table is rebuilt at the first
            // open after the upgrade.
            auto old = bench.open(true);
            // The database was opened with the search tuning applied to the table that is dropped
            // here. The replacement is refilled before the rebuild is timed.
            check(await(old->execute(QStringLiteral("DROP TABLE docs_fts"))).ok() ? Status()
                                                                                  : Status::failure("drop"),
                "drop");
            check(await(old->execute(
                            QStringLiteral("CREATE VIRTUAL TABLE docs_fts USING fts5(file_path UNINDEXED, "
                                           "workspace_id UNINDEXED, title, body, tags)")))
                        .ok()
                    ? Status()
                    : Status::failure("create"),
                "create");
            indexInOnePass(*old, docs);
            report("rebuilding a search table of the older form (migrateDocsFts)", docCount,
                timed([&] { check(await(old->run<void>(&vault::migrateDocsFts)), "migrate"); }));
        }

        if (doSearch) {
            std::printf("== search\n");
            printSize(*db, "after the second pass");
            bench::searchSideBySide(*db, bench.lastFile(), words, queries);
        }
    }

    if (doLoad) {
        std::printf("== loading the work records\n");
        // The default settings run first, then the tuned ones, each on a new file. The shared word
        // generator moves on between them, so the two fills differ in text but not in shape.
        for (bool tuned : { false, true }) {
            if (fast && !tuned)
                continue;
            auto work = bench.open(tuned);
            fillWorkTables(*work, words);
            qsizetype records = 0;
            QList<std::pair<double, double>> times;
            // The pairs sort by wall time, so times.at(2) is the median wall sample of the five.
            // The CPU printed beside it is that same run's CPU, not a separate median.
            for (int i = 0; i < 5; ++i)
                times.append(timed([&] { loadEverything(*work, &records); }));
            std::sort(times.begin(), times.end());
            std::printf(
                "%s: loadAll of %lld records, 5 runs: median wall %.0f ms (cpu %.0f ms), best wall %.0f ms\n",
                tuned ? "WAL" : "defaults", qlonglong(records), times.at(2).first, times.at(2).second,
                times.first().first);
        }
    }
    return 0;
}
