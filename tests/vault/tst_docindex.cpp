// The document index: upserts keep one row per file in both tables, removal, listing, and
// full-text search in rank order, scoped to a workspace, with hostile text taken literally.
#include "TempIndex.h"
#include "host/SqlService.h"
#include "model/records/VaultDoc.h"
#include "vault/DocIndex.h"
#include "vault/FtsQuery.h"
#include "vault/IndexDatabase.h"
#include "vault/IndexSchema.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tw;
using host::Status;
using model::VaultDoc;

namespace {

VaultDoc doc(const QString &path, const QString &title, const QString &body, const QString &workspace = "ws1")
{
    VaultDoc d;
    d.filePath = path;
    d.workspaceId = workspace;
    d.title = title;
    d.preview = body.left(180);
    d.body = body;
    d.createdAt = "2025-01-01T00:00:00.000Z";
    d.updatedAt = "2025-01-01T00:00:00.000Z";
    return d;
}

} // namespace

class TestDocIndex : public QObject {
    Q_OBJECT

private:
    TempIndex m_index { "docindex" };
    vault::IndexDatabase *m_db = nullptr; // the current case's database

    qint64 count(const QString &table)
    {
        // `table` is one of this test's constants.
        auto rows = await(m_db->select("SELECT count(*) AS n FROM " + table));
        return rows.value().at(0).value("n").toLongLong();
    }

private slots:
    void init()
    {
        QVERIFY(m_index.open());
        m_db = &m_index.db();
    }
    void cleanup()
    {
        m_db = nullptr;
        m_index.close();
    }

    void upsertTwiceKeepsOneRowAndTheFirstCreationTime()
    {
        vault::DocIndex docs(*m_db);
        VaultDoc first = doc("/v/ws/Docs/plan.md", "Plan", "first draft about rockets");
        first.tags = { "alpha", "beta" };
        first.projectId = "proj-1";
        QVERIFY(await(docs.upsert(first)).ok());

        VaultDoc second = first;
        second.title = "Plan v2";
        second.body = "second draft about boats";
        second.tags = { "gamma" };
        second.projectId.reset();
        second.createdAt = "2025-06-01T00:00:00.000Z";
        second.updatedAt = "2025-06-02T00:00:00.000Z";
        QVERIFY(await(docs.upsert(second)).ok());

        QCOMPARE(count("docs"), 1);
        QCOMPARE(count("docs_fts"), 1);
        auto listed = await(docs.loadAll("ws1"));
        QVERIFY2(listed.ok(), qPrintable(listed.error()));
        QCOMPARE(listed.value().size(), 1);
        const VaultDoc &read = listed.value().at(0);
        QCOMPARE(read.createdAt, first.createdAt);
        QCOMPARE(read.updatedAt, second.updatedAt);
        QCOMPARE(read.title, QString("Plan v2"));
        QCOMPARE(read.tags, QStringList { "gamma" });
        QVERIFY(!read.projectId);
        QVERIFY(!read.body);

        // The search row follows the new text and tags only.
        QCOMPARE(await(docs.search("boats", "ws1")).value(), QStringList { first.filePath });
        QCOMPARE(await(docs.search("gamma", "ws1")).value(), QStringList { first.filePath });
        QVERIFY(await(docs.search("rockets", "ws1")).value().isEmpty());
        QVERIFY(await(docs.search("alpha", "ws1")).value().isEmpty());
    }

    // A row's file stamp belongs to the text it was read from: a refresh sets it with the text, a
    // refresh that finds the text unchanged only moves the stamp (the search row is left as it
    // is), a changed text is written with its new stamp, and any other write of the row clears
    // it. Rows of unchanged files count as seen: the refresh removes none of them.
    void fileStampsFollowTheTextTheyWereReadWith()
    {
        vault::DocIndex docs(*m_db);
        const QString folder = "/v/ws/Docs";
        const VaultDoc plan = doc(folder + "/plan.md", "Plan", "first draft");
        const VaultDoc other = doc(folder + "/other.md", "Other", "kept");
        const vault::DocFileStamp first { 11, 1000, 2000 };
        const vault::DocFileStamp second { 11, 3000, 4000 };
        const auto stamps = [&] {
            const auto read = await(docs.fileStamps("ws1"));
            return read ? read.value() : QHash<QString, vault::DocFileStamp>();
        };
        const auto rowid = [&](const QString &path) {
            auto rows
                = await(m_db->select("SELECT f.rowid AS r FROM docs_fts f WHERE f.file_path = $1", { path }));
            return rows.value().value(0).value("r").toLongLong();
        };

        QCOMPARE(await(docs.refresh(
                           "ws1", folder, vault::DocScan { { plan, other }, { first, std::nullopt }, {} }))
                     .value(),
            2);
        QCOMPARE(stamps(), (QHash<QString, vault::DocFileStamp> { { plan.filePath, first } }));
        const qint64 searchRow = rowid(plan.filePath);

        // Same text at another stamp (the file was touched): only the stamp moves.
        QCOMPARE(
            await(docs.refresh("ws1", folder, vault::DocScan { { plan }, { second }, { other.filePath } }))
                .value(),
            0);
        QCOMPARE(stamps().value(plan.filePath), second);
        QCOMPARE(rowid(plan.filePath), searchRow);
        QCOMPARE(count("docs"), 2);

        // New text: written with its stamp.
        VaultDoc edited = plan;
        edited.body = "second draft";
        QCOMPARE(
            await(docs.refresh("ws1", folder, vault::DocScan { { edited }, { first }, { other.filePath } }))
                .value(),
            1);
        QCOMPARE(stamps().value(plan.filePath), first);
        QCOMPARE(await(docs.search("second", "ws1")).value(), QStringList { plan.filePath });

        // Written another way (the live watcher, the editor): the stamp is gone.
        QVERIFY(await(docs.upsert(edited)).ok());
        QVERIFY(stamps().isEmpty());
    }

    void removeDropsBothRows()
    {
        vault::DocIndex docs(*m_db);
        QVERIFY(await(docs.upsert(doc("/v/a.md", "A", "apples"))).ok());
        QVERIFY(await(docs.upsert(doc("/v/b.md", "B", "apples"))).ok());
        QVERIFY(await(docs.remove("/v/a.md")).ok());
        QVERIFY(await(docs.remove("/v/missing.md")).ok());
        QCOMPARE(count("docs"), 1);
        QCOMPARE(count("docs_fts"), 1);
        QCOMPARE(await(docs.search("apples", "ws1")).value(), QStringList { "/v/b.md" });
        // A path indexed again after removal is found again, once.
        QVERIFY(await(docs.upsert(doc("/v/a.md", "A", "apples"))).ok());
        QCOMPARE(await(docs.search("apples", "ws1")).value().size(), 2);
    }

    void loadAllListsTheWorkspaceNewestFirst()
    {
        vault::DocIndex docs(*m_db);
        VaultDoc older = doc("/v/old.md", "Old", "x");
        older.updatedAt = "2025-01-01T00:00:00.000Z";
        VaultDoc newer = doc("/v/new.md", "New", "x");
        newer.updatedAt = "2025-03-01T00:00:00.000Z";
        newer.projectId = "proj-9";
        VaultDoc elsewhere = doc("/v/other.md", "Other", "x", "personal");
        for (const VaultDoc &d : { older, newer, elsewhere })
            QVERIFY(await(docs.upsert(d)).ok());
        auto listed = await(docs.loadAll("ws1")).value();
        QCOMPARE(listed.size(), 2);
        QCOMPARE(listed.at(0).filePath, newer.filePath);
        QCOMPARE(listed.at(0).projectId, std::optional<QString>("proj-9"));
        QCOMPARE(listed.at(1).filePath, older.filePath);
        QCOMPARE(await(docs.loadAll("personal")).value().size(), 1);
    }

    void searchRanksAndScopes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("best match first") << "rocket" << QStringList { "/v/rockets.md", "/v/mixed.md" };
        QTest::newRow("prefix") << "rock" << QStringList { "/v/rockets.md", "/v/mixed.md" };
        QTest::newRow("all words required") << "rocket garden" << QStringList { "/v/mixed.md" };
        QTest::newRow("apostrophe splits")
            << "garden's" << QStringList { "/v/mixed.md" }; // garden* s* (soil)
        QTest::newRow("title and tags searched") << "quarterly" << QStringList { "/v/q3.md" };
        QTest::newRow("tag") << "finance" << QStringList { "/v/q3.md" };
        QTest::newRow("Q3 plan's") << "Q3 plan's" << QStringList { "/v/q3.md" };
        QTest::newRow("case does not matter") << "ROCKET" << QStringList { "/v/rockets.md", "/v/mixed.md" };
        QTest::newRow("other workspace hidden") << "secret" << QStringList {};
        QTest::newRow("no match") << "zebra" << QStringList {};
        QTest::newRow("punctuation only") << "?!" << QStringList {};
    }
    void searchRanksAndScopes()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, paths);
        vault::DocIndex docs(*m_db);
        VaultDoc q3 = doc("/v/q3.md", "Q3 quarterly plan", "numbers and targets for the season");
        q3.tags = { "finance", "planning" };
        const QList<VaultDoc> all = {
            doc("/v/rockets.md", "Rockets", "rocket rocket rocket launch of the rocket"),
            doc("/v/mixed.md", "Garden notes",
                "a long note about the garden, tomatoes, weeds, soil, watering, and one rocket mention"),
            q3,
            doc("/v/secret.md", "Secret", "secret rocket", "ws2"),
            // A workspace whose id starts with the searched one's is another workspace.
            doc("/v/near.md", "Near", "secret rocket rocket", "ws10"),
        };
        QVERIFY(await(docs.upsertMany(all)).ok());
        auto found = await(docs.search(text, "ws1"));
        QVERIFY2(found.ok(), qPrintable(found.error()));
        QCOMPARE(found.value(), paths);
        // A screenful is the start of the same list while the matches fit the ranking window.
        for (int limit : { 1, 2, 50 })
            QCOMPARE(await(docs.search(text, "ws1", limit)).value(), paths.mid(0, limit));
        QVERIFY(await(docs.search(text, "ws1", 0)).value().isEmpty());
    }

    void screenfulOfABroadQueryIsRankedWithinTheNewestMatches()
    {
        // More matches than the ranking window: the screenful is the best of the window's newest
        // matches of the workspace. Documents of another workspace, interleaved, take no place in
        // the window. The strongest match of all is older than the window.
        vault::DocIndex docs(*m_db);
        const int window = vault::DocIndex::kRankWindow;
        QList<VaultDoc> batch;
        batch.append(doc("/v/oldest-strong.md", "Apple apple", "apple apple apple"));
        for (int i = 0; i < window + 20; ++i) {
            // One apple in a longer text each time, so each ranks below the one before.
            batch.append(doc(QString("/v/plain-%1.md").arg(i), "Note",
                "apple once among other words" + QString(" filler").repeated(i)));
            batch.append(doc(QString("/v/elsewhere-%1.md").arg(i), "Apple", "apple apple", "ws2"));
        }
        batch.append(doc("/v/newest-strong.md", "Apple", "apple apple"));
        batch.append(doc("/v/newest-medium.md", "Note", "apple in a short note"));
        QVERIFY(await(docs.upsertMany(batch)).ok());

        const QStringList all = await(docs.search("apple", "ws1")).value();
        QCOMPARE(all.size(), window + 23);
        QCOMPARE(all.first(), QString("/v/oldest-strong.md"));

        const QStringList screen = await(docs.search("apple", "ws1", 5)).value();
        QCOMPARE(screen,
            (QStringList { "/v/newest-strong.md", "/v/newest-medium.md", "/v/plain-22.md", "/v/plain-23.md",
                "/v/plain-24.md" }));
        // Ranked like the full list, without the matches that fall outside the window.
        QStringList inWindow = all;
        inWindow.removeOne("/v/oldest-strong.md");
        for (int i = 0; i < 22; ++i)
            inWindow.removeOne(QString("/v/plain-%1.md").arg(i));
        QCOMPARE(screen, inWindow.mid(0, 5));

        // A narrower query with fewer matches than the window ranks them all again.
        QVERIFY(await(docs.upsert(doc("/v/oldest-strong.md", "Apple pie", "apple pie apple"))).ok());
        QCOMPARE(await(docs.search("apple pie", "ws1", 5)).value(), QStringList { "/v/oldest-strong.md" });
    }

    void hostileTextIsStoredAndSearchedLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quotes") << "it's \"quoted\"";
        QTest::newRow("sql") << "'); DROP TABLE docs; --";
        QTest::newRow("fts operators") << "alpha OR beta NOT gamma AND delta NEAR(epsilon zeta)";
        QTest::newRow("fts syntax") << "title:x ^start col* \"unterminated -minus {a b}";
        QTest::newRow("lone operator") << "OR";
        QTest::newRow("lone NOT") << "NOT";
        QTest::newRow("stars") << "***";
    }
    void hostileTextIsStoredAndSearchedLiterally()
    {
        QFETCH(QString, text);
        vault::DocIndex docs(*m_db);
        VaultDoc hostile = doc("/v/it's; -- \"odd\".md", text, text + " marker");
        hostile.workspaceId = "ws'; --";
        hostile.tags = { text, "\"", "*" };
        hostile.preview = text;
        QVERIFY(await(docs.upsert(hostile)).ok());

        auto listed = await(docs.loadAll(hostile.workspaceId));
        QVERIFY2(listed.ok(), qPrintable(listed.error()));
        QCOMPARE(listed.value().size(), 1);
        QCOMPARE(listed.value().at(0).title, text);
        QCOMPARE(listed.value().at(0).tags, hostile.tags);
        QCOMPARE(listed.value().at(0).filePath, hostile.filePath);

        // The text itself as a search: never an error; the document is found whenever the text
        // has a word to look for.
        auto found = await(docs.search(text, hostile.workspaceId));
        QVERIFY2(found.ok(), qPrintable(found.error()));
        if (!vault::buildFtsQuery(text).isEmpty())
            QCOMPARE(found.value(), QStringList { hostile.filePath });
        auto withMarker = await(docs.search(text + " marker", hostile.workspaceId));
        QVERIFY2(withMarker.ok(), qPrintable(withMarker.error()));
        QCOMPARE(withMarker.value(), QStringList { hostile.filePath });
    }

    void textWithoutWordsRunsNoQuery()
    {
        // On a database that was never opened a query would fail; none is made.
        host::SqlService sql;
        vault::IndexDatabase unopened(sql, "sqlite:" + QDir::homePath() + "/never-opened.sqlite");
        auto found = await(vault::DocIndex(unopened).search("!!! ... ---", "ws1"));
        QVERIFY(found.ok());
        QVERIFY(found.value().isEmpty());
        QVERIFY(!await(vault::DocIndex(unopened).search("words", "ws1")).ok());
        // The screenful form follows the same rule.
        auto screen = await(vault::DocIndex(unopened).search("!!! ... ---", "ws1", 10));
        QVERIFY(screen.ok() && screen.value().isEmpty());
        QVERIFY(!await(vault::DocIndex(unopened).search("words", "ws1", 10)).ok());
    }

    void upsertManyIndexesEveryDocument()
    {
        vault::DocIndex docs(*m_db);
        QList<VaultDoc> batch;
        for (int i = 0; i < 300; ++i)
            batch.append(doc(
                QString("/v/n%1.md").arg(i), QString("Note %1").arg(i), QString("common body %1").arg(i)));
        batch.append(batch.at(0)); // the same file twice in one pass stays one document
        const auto cacheBefore = await(m_db->select("PRAGMA cache_size")).value();
        QVERIFY(await(docs.upsertMany(batch)).ok());
        // The pass's larger page cache is given back.
        QCOMPARE(await(m_db->select("PRAGMA cache_size")).value(), cacheBefore);
        QCOMPARE(count("docs"), 300);
        QCOMPARE(count("docs_fts"), 300);
        QCOMPARE(await(docs.search("common", "ws1")).value().size(), 300);
        QCOMPARE(await(docs.search("Note 42", "ws1")).value(), QStringList { "/v/n42.md" });
    }

    void upsertManyLeavesOutOnlyTheDocumentThatFails()
    {
        // A trigger refuses one document, as a damaged page or a full disk would: its batch is
        // redone document by document, so the rest of that batch and the other batches are kept.
        QVERIFY(
            await(m_db->execute("CREATE TRIGGER refuse_bad BEFORE INSERT ON docs "
                                "WHEN NEW.file_path LIKE '%bad%' BEGIN SELECT RAISE(ABORT, 'refused'); END"))
                .ok());
        vault::DocIndex docs(*m_db);
        QList<VaultDoc> batch;
        for (int i = 0; i < 2500; ++i)
            batch.append(doc(QString("/v/n%1.md").arg(i), "Note", QString("shared body %1").arg(i)));
        batch[1500].filePath = "/v/bad.md";
        const Status done = await(docs.upsertMany(batch));
        QVERIFY(!done.ok());
        QVERIFY2(done.error().contains("1 of 2500") && done.error().contains("/v/bad.md")
                && done.error().contains("refused"),
            qPrintable(done.error()));
        QCOMPARE(count("docs"), 2499);
        QCOMPARE(count("docs_fts"), 2499);
        QCOMPARE(await(docs.search("shared", "ws1")).value().size(), 2499);
        QVERIFY(await(docs.search("1500", "ws1")).value().isEmpty());
        QCOMPARE(await(docs.search("1501", "ws1")).value(), QStringList { "/v/n1501.md" });
    }

    void searchTableOfTheOlderFormIsRebuiltKeepingItsRows()
    {
        // A database from before the prefix indexes.
        const QStringList statements = {
            "DROP TABLE docs_fts",
            "CREATE VIRTUAL TABLE docs_fts USING fts5("
            "file_path UNINDEXED, workspace_id UNINDEXED, title, body, tags)",
            "INSERT INTO docs (file_path, workspace_id, title, updated_at, created_at) "
            "VALUES ('/v/a.md', 'ws1', 'A', 't', 't'), ('/v/b.md', 'ws''2', 'B', 't', 't'), "
            "('/v/c.md', 'ws1', 'C', 't', 't')",
            "INSERT INTO docs_fts (rowid, file_path, workspace_id, title, body, tags) "
            "SELECT rowid, file_path, workspace_id, title, 'kestrel ' || title, 'birds' FROM docs",
        };
        for (const QString &s : statements)
            QVERIFY2(await(m_db->execute(s)).ok(), qPrintable(s));
        const QString rowsSql = "SELECT rowid, file_path, workspace_id, title, body, tags FROM docs_fts "
                                "ORDER BY rowid";
        const auto before = await(m_db->select(rowsSql)).value();

        const auto migrate = [this] {
            return await(m_db->run<void>([](host::SqlConnection &c) { return vault::applyIndexSchema(c); }));
        };
        QVERIFY(migrate().ok());
        const QString tableSql = "SELECT sql FROM sqlite_master WHERE name = 'docs_fts'";
        const QString made = await(m_db->select(tableSql)).value().at(0).value("sql").toString();
        QVERIFY2(made.contains(QString("prefix='%1'").arg(vault::kDocsFtsPrefixLengths)), qPrintable(made));
        QCOMPARE(await(m_db->select(rowsSql)).value(), before);
        QCOMPARE(await(m_db->select("SELECT v FROM docs_fts_config WHERE k = 'hashsize'")).value().size(), 1);

        vault::DocIndex docs(*m_db);
        QCOMPARE(await(docs.search("k", "ws1")).value().size(), 2);
        QCOMPARE(await(docs.search("kes bir", "ws'2")).value(), QStringList { "/v/b.md" });
        QCOMPARE(await(docs.search("kestrel c", "ws1", 10)).value(), QStringList { "/v/c.md" });

        // The current form is left alone: a second open rebuilds nothing.
        QVERIFY(await(docs.upsert(doc("/v/d.md", "D", "kestrel"))).ok());
        QVERIFY(migrate().ok());
        QCOMPARE(await(m_db->select(tableSql)).value().at(0).value("sql").toString(), made);
        QCOMPARE(await(docs.search("kestrel", "ws1")).value().size(), 3);
    }

    void searchRowsOutOfLineAreRelinked()
    {
        // Search rows written with rowids of their own (by another program, or renumbered by
        // VACUUM), a duplicate and an orphan without a document.
        const QStringList statements = {
            "INSERT INTO docs (file_path, workspace_id, title, updated_at, created_at) "
            "VALUES ('/v/a.md', 'ws1', 'A', 't', 't')",
            "INSERT INTO docs (file_path, workspace_id, title, updated_at, created_at) "
            "VALUES ('/v/b.md', 'ws1', 'B', 't', 't')",
            "INSERT INTO docs_fts (rowid, file_path, workspace_id, title, body, tags) "
            "VALUES (100, '/v/a.md', 'ws1', 'A', 'apple', '')",
            "INSERT INTO docs_fts (rowid, file_path, workspace_id, title, body, tags) "
            "VALUES (101, '/v/a.md', 'ws1', 'A', 'apple', '')",
            "INSERT INTO docs_fts (rowid, file_path, workspace_id, title, body, tags) "
            "VALUES (1, '/v/b.md', 'ws1', 'B', 'banana', '')",
            "INSERT INTO docs_fts (rowid, file_path, workspace_id, title, body, tags) "
            "VALUES (102, '/v/gone.md', 'ws1', 'Gone', 'apple', '')",
        };
        for (const QString &s : statements)
            QVERIFY2(await(m_db->execute(s)).ok(), qPrintable(s));
        QVERIFY(await(m_db->run<void>(&vault::linkDocsFtsRowids)).ok());

        vault::DocIndex docs(*m_db);
        QCOMPARE(count("docs_fts"), 2);
        QCOMPARE(await(docs.search("apple", "ws1")).value(), QStringList { "/v/a.md" });
        QCOMPARE(await(docs.search("banana", "ws1")).value(), QStringList { "/v/b.md" });
        // Re-indexing now replaces the one search row instead of adding another.
        QVERIFY(await(docs.upsert(doc("/v/a.md", "A", "apricot"))).ok());
        QCOMPARE(count("docs_fts"), 2);
        QVERIFY(await(docs.search("apple", "ws1")).value().isEmpty());
        // A second pass finds nothing to do.
        QVERIFY(await(m_db->run<void>(&vault::linkDocsFtsRowids)).ok());
        QCOMPARE(count("docs_fts"), 2);
    }
};

QTEST_GUILESS_MAIN(TestDocIndex)
#include "tst_docindex.moc"
