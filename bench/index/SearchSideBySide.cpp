/*
 * Times the index's DocIndex::search against bare FTS5 queries sent over a second, read-only
 * SQLite connection to the same database file, across five kinds of generated query text. For each
 * query set, three untimed rounds run first. Then every variant runs the same text in turn, and
 * its wall time, process CPU time and row count are recorded. The output gives each variant's
 * median and p99, plus its ratio to the bare unranked MATCH. BareFts owns its connection and every
 * statement it prepares, and Times holds the samples and picks the quantiles.
 */
#include "SearchSideBySide.h"

#include "vault/DocIndex.h"
#include "vault/FtsQuery.h"
#include "vault/IndexDatabase.h"

#include <QElapsedTimer>
#include <QList>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace bench {

namespace {

// What a search box shows at most.
constexpr int kScreenful = 50;

template <typename T> T await(QFuture<T> future)
{
    // Blocks this thread without running an event loop, so the measured time includes the
    // hand-over to whichever thread serves the query.
    future.waitForFinished();
    return future.result();
}

struct Times {
    QList<double> ms;
    QList<double> cpuMs;
    qint64 rows = 0;

    static double at(const QList<double> &values, double quantile)
    {
        QList<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        // Nearest-rank quantile: with 200 samples, 0.99 gives ceil(198) - 1 = 197, the 198th
        // smallest, and 0.5 gives index 99; with one sample both give index 0.
        const qsizetype i = qsizetype(std::ceil(quantile * double(sorted.size()))) - 1;
        return sorted.at(std::clamp<qsizetype>(i, 0, sorted.size() - 1));
    }
    double median() const { return at(ms, 0.5); }
    double p99() const { return at(ms, 0.99); }
    double cpuMedian() const { return at(cpuMs, 0.5); }
    double cpuP99() const { return at(cpuMs, 0.99); }
};

// CPU time of the whole process (both threads), in ms. On a loaded machine the wall clock of a
// search also holds the waits for a core at the hand-over to the database thread and back.
double cpuNowMs()
{
    rusage u {};
    // RUSAGE_SELF sums every thread of the process, and user plus system time are added so that
    // work done on the database thread counts too.
    getrusage(RUSAGE_SELF, &u);
    return (double(u.ru_utime.tv_sec) + double(u.ru_stime.tv_sec)) * 1e3
        + (double(u.ru_utime.tv_usec) + double(u.ru_stime.tv_usec)) / 1e3;
}

// A second connection to the same file, straight on SQLite's C API with nothing around it: the
// physical limit the index's own search is compared with.
class BareFts {
public:
    explicit BareFts(const QString &filePath)
    {
        // Any open failure ends the whole benchmark, because there is no bare baseline to compare
        // with.
        if (sqlite3_open_v2(filePath.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr)
            != SQLITE_OK) {
            std::fprintf(stderr, "bare open failed: %s\n", sqlite3_errmsg(m_db));
            std::exit(1);
        }
        // The same page cache as the index's own connection.
        sqlite3_exec(m_db, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    }
    ~BareFts()
    {
        for (sqlite3_stmt *s : m_statements)
            sqlite3_finalize(s);
        sqlite3_close(m_db);
    }
    BareFts(const BareFts &) = delete;
    BareFts &operator=(const BareFts &) = delete;

    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *s = nullptr;
        // Statements are reused for every query, hence the persistent hint; each is kept so the
        // destructor can finalise it before closing the connection.
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "bare prepare failed: %s\n", sqlite3_errmsg(m_db));
            std::exit(1);
        }
        m_statements.append(s);
        return s;
    }

    // Steps through every row; returns how many there were.
    static qint64 rows(sqlite3_stmt *s, const QByteArray &match)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's temporary QByteArray may
        // go away before stepping.
        sqlite3_bind_text(s, 1, match.constData(), int(match.size()), SQLITE_TRANSIENT);
        qint64 n = 0;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            ++n;
        if (rc != SQLITE_DONE) {
            std::fprintf(stderr, "bare query failed: %s\n", sqlite3_errmsg(sqlite3_db_handle(s)));
            std::exit(1);
        }
        // Reset lets the same prepared statement run again on the next call with a new binding.
        sqlite3_reset(s);
        return n;
    }

private:
    sqlite3 *m_db = nullptr;
    QList<sqlite3_stmt *> m_statements;
};

struct QuerySet {
    const char *name;
    std::function<QString(Words &)> make;
};

struct Variant {
    const char *name;
    // Runs one query; returns the number of rows it gave.
    std::function<qint64(const QString &text)> run;
    Times times {};
};

} // namespace

void searchSideBySide(tw::vault::IndexDatabase &db, const QString &filePath, Words &words, int queries)
{
    using tw::vault::DocIndex;
    const QString workspace = QStringLiteral("ws-acme");
    const QString smallWorkspace = QStringLiteral("personal");
    const DocIndex index(db);
    BareFts bare(filePath);
    // Unranked and unlimited, so it steps every matching rowid; this is the baseline every ratio
    // is divided by.
    sqlite3_stmt *bareMatch = bare.prepare("SELECT rowid FROM docs_fts WHERE docs_fts MATCH ?1");
    // Ranked and cut to 50 rows, the same count as kScreenful, to match the screenful variant of
    // search.
    sqlite3_stmt *bareRanked
        = bare.prepare("SELECT rowid FROM docs_fts WHERE docs_fts MATCH ?1 ORDER BY rank LIMIT 50");
    // The sets go from two fairly long prefixes down to a single letter, the last one standing
    // alone.
    const QList<QuerySet> sets = {
        { "rare: two words, 5 + 4 letters",
            [](Words &w) { return w.uniform().left(5) + ' ' + w.uniform().left(4); } },
        { "common: frequent words, 4 + 3 letters",
            [](Words &w) { return w.any().left(4) + ' ' + w.any().left(3); } },
        { "two letters: frequent word + 2 letters",
            [](Words &w) { return w.any().left(4) + ' ' + w.any().left(2); } },
        { "one letter: frequent word + 1 letter",
            [](Words &w) { return w.any().left(4) + ' ' + w.any().left(1); } },
        { "one letter alone (first keystroke)", [](Words &w) { return w.any().left(1); } },
    };

    std::printf("%d queries per set, workspace %s (90%% of the documents)\n", queries, qPrintable(workspace));
    for (const QuerySet &set : sets) {
        const auto ours = [&](const QString &ws, int limit) {
            return [&index, ws, limit](const QString &text) -> qint64 {
                // A limit of 0 picks the overload without a limit, which returns every match; a
                // failed search ends the run.
                auto found = await(limit > 0 ? index.search(text, ws, limit) : index.search(text, ws));
                if (!found) {
                    std::fprintf(stderr, "search failed: %s\n", qPrintable(found.error()));
                    std::exit(1);
                }
                return found.value().size();
            };
        };
        const auto bareRun = [](sqlite3_stmt *s) {
            return [s](const QString &text) {
                // The text goes through buildFtsQuery before binding, so both paths match on an
                // FTS expression built from the same input.
                return BareFts::rows(s, tw::vault::buildFtsQuery(text).toUtf8());
            };
        };
        // Order matters: the entry at index 1 is taken as the baseline for the ratios below.
        QList<Variant> variants = {
            { "search, screenful of 50", ours(workspace, kScreenful) },
            { "bare MATCH, every row, no rank", bareRun(bareMatch) },
            { "search, every match", ours(workspace, 0) },
            { "bare MATCH ORDER BY rank LIMIT 50", bareRun(bareRanked) },
            { "search, 50, small workspace (10%)", ours(smallWorkspace, kScreenful) },
        };
        // A few untimed queries first, so every variant starts with the same warm page cache.
        for (int i = 0; i < 3; ++i) {
            const QString text = set.make(words);
            for (Variant &v : variants)
                v.run(text);
        }
        // Each generated text is run by every variant in the same order, so all of them see
        // identical queries under the same cache state.
        for (int i = 0; i < queries; ++i) {
            const QString text = set.make(words);
            for (Variant &v : variants) {
                const double cpu = cpuNowMs();
                QElapsedTimer wall;
                wall.start();
                // Rows are summed over all queries and divided by `queries` when printed, giving
                // the mean rows per query.
                v.times.rows += v.run(text);
                v.times.ms.append(double(wall.nsecsElapsed()) / 1e6);
                v.times.cpuMs.append(cpuNowMs() - cpu);
            }
        }
        std::printf("-- %s\n", set.name);
        const Times &bareTimes = variants.at(1).times;
        for (const Variant &v : variants) {
            std::printf("   %-36s wall median %7.3f p99 %7.3f | cpu median %7.3f p99 %7.3f ms | rows %6.0f",
                v.name, v.times.median(), v.times.p99(), v.times.cpuMedian(), v.times.cpuP99(),
                double(v.times.rows) / queries);
            // Compared by address, so the baseline itself prints no ratio of 1.0.
            if (&v.times != &bareTimes)
                std::printf(" | ×bare wall %.1f / %.1f, cpu %.1f / %.1f",
                    v.times.median() / bareTimes.median(), v.times.p99() / bareTimes.p99(),
                    v.times.cpuMedian() / bareTimes.cpuMedian(), v.times.cpuP99() / bareTimes.cpuP99());
            std::printf("\n");
        }
    }
}

} // namespace bench
