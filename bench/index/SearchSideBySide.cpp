#include "SearchSideBySide.h"

#include "vault/DocIndex.h"
#include "vault/FtsQuery.h"
#include "vault/IndexDatabase.h"

#include <QElapsedTimer>
#include <QList>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace bench {

namespace {

template <typename T> T await(QFuture<T> future)
{
    future.waitForFinished();
    return future.result();
}

struct Times {
    QList<double> ms;
    qint64 rows = 0;

    double at(double quantile) const
    {
        QList<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const qsizetype i = qsizetype(std::ceil(quantile * double(sorted.size()))) - 1;
        return sorted.at(std::clamp<qsizetype>(i, 0, sorted.size() - 1));
    }
    double median() const { return at(0.5); }
    double p99() const { return at(0.99); }
};

template <typename F> double timedMs(F work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

// A second connection to the same file, straight on SQLite's C API with nothing around it: the
// physical limit the index's own search is compared with.
class BareFts {
public:
    explicit BareFts(const QString &filePath)
    {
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
        sqlite3_bind_text(s, 1, match.constData(), int(match.size()), SQLITE_TRANSIENT);
        qint64 n = 0;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            ++n;
        if (rc != SQLITE_DONE) {
            std::fprintf(stderr, "bare query failed: %s\n", sqlite3_errmsg(sqlite3_db_handle(s)));
            std::exit(1);
        }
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
    const DocIndex index(db);
    BareFts bare(filePath);
    sqlite3_stmt *bareMatch = bare.prepare("SELECT rowid FROM docs_fts WHERE docs_fts MATCH ?1");
    sqlite3_stmt *bareRanked
        = bare.prepare("SELECT rowid FROM docs_fts WHERE docs_fts MATCH ?1 ORDER BY rank LIMIT 50");

    const QList<QuerySet> sets = {
        { "rare: two words, 5 + 4 letters",
            [](Words &w) { return w.uniform().left(5) + ' ' + w.uniform().left(4); } },
        { "common: frequent words, 4 + 3 letters",
            [](Words &w) { return w.any().left(4) + ' ' + w.any().left(3); } },
        { "one letter: frequent word + 1 letter",
            [](Words &w) { return w.any().left(4) + ' ' + w.any().left(1); } },
        { "one letter alone (first keystroke)", [](Words &w) { return w.any().left(1); } },
    };

    std::printf("%d queries per set, workspace %s (90%% of the documents)\n", queries, qPrintable(workspace));
    for (const QuerySet &set : sets) {
        QList<Variant> variants = {
            { "search (all matches, ranked)",
                [&](const QString &text) -> qint64 {
                    auto found = await(index.search(text, workspace));
                    if (!found) {
                        std::fprintf(stderr, "search failed: %s\n", qPrintable(found.error()));
                        std::exit(1);
                    }
                    return found.value().size();
                } },
            { "bare MATCH, every row, no rank",
                [&](const QString &text) {
                    return BareFts::rows(bareMatch, tw::vault::buildFtsQuery(text).toUtf8());
                } },
            { "bare MATCH ORDER BY rank LIMIT 50",
                [&](const QString &text) {
                    return BareFts::rows(bareRanked, tw::vault::buildFtsQuery(text).toUtf8());
                } },
        };
        // A few untimed queries first, so every variant starts with the same warm page cache.
        for (int i = 0; i < 3; ++i) {
            const QString text = set.make(words);
            for (Variant &v : variants)
                v.run(text);
        }
        for (int i = 0; i < queries; ++i) {
            const QString text = set.make(words);
            for (Variant &v : variants) {
                qint64 rows = 0;
                v.times.ms.append(timedMs([&] { rows = v.run(text); }));
                v.times.rows += rows;
            }
        }
        std::printf("-- %s\n", set.name);
        const Times &limit = variants.at(1).times;
        for (const Variant &v : variants) {
            std::printf("   %-40s median %8.3f ms  p99 %8.3f ms  rows %8.0f", v.name, v.times.median(),
                v.times.p99(), double(v.times.rows) / queries);
            if (&v.times != &limit)
                std::printf("  ×bare: median %.1f, p99 %.1f", v.times.median() / limit.median(),
                    v.times.p99() / limit.p99());
            std::printf("\n");
        }
    }
}

} // namespace bench
