// The document page's model over a real vault and index: saving after the quiet period with the
// file and index row it leaves, the file name following the title (-2 when taken), a failed save
// that says so and is retried, wiki links that create what they name, backlinks, the project link,
// moves between the scopes that never lose the document, and deleting.
#include "StoreFixture.h"

#include "docs/library/DocOperations.h"
#include "docs/page/DocPageModel.h"
#include "vault/FrontMatter.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

using namespace tw;
using namespace tw::test;
using tw::docs::DocPageModel;

namespace {

void writeFile(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

} // namespace

class tst_docpage : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<StoreFixture> m_fixture;
    Stores &stores() { return *m_fixture->stores; }
    QString docs() const { return m_fixture->vaultPath + "/acme/Docs"; }
    QString personalDocs() const { return m_fixture->vaultPath + "/Personal/Docs"; }

    QStringList indexRows(const QString &columns = "file_path, workspace_id, project_id, title")
    {
        m_fixture->settle();
        return queryIndex(m_fixture->dbPath(), "SELECT " + columns + " FROM docs ORDER BY file_path");
    }

    // A page open on `path`, loaded and done renaming.
    std::unique_ptr<DocPageModel> openPage(const QString &path)
    {
        auto page = std::make_unique<DocPageModel>();
        page->setStores(&stores());
        page->setFilePath(path);
        if (!QTest::qWaitFor([&] { return page->loaded() && !page->isSaving(); }))
            return nullptr;
        return page;
    }

    bool waitSaved(DocPageModel &page)
    {
        return QTest::qWaitFor([&] { return !page.isSaving(); }, 5000) && m_fixture->settle();
    }

    QString newDoc(const QString &scope)
    {
        docs::DocOperations ops(stores());
        const auto folder = ops.docsFolder(scope);
        auto written = await(ops.create(*folder, "untitled-1750000000000.md", "Untitled", scope));
        if (!written.ok())
            return {};
        ops.indexWritten(written.value(), scope);
        return written.value().path;
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<StoreFixture>();
        model::Workspace ws;
        ws.id = "ws-1";
        ws.name = "Acme";
        stores().workspaces().setWorkspaces({ ws });
        stores().workspaces().setActiveWorkspace(ws);
        model::Project launch;
        launch.id = "proj-1";
        launch.workspaceId = "ws-1";
        launch.name = "Launch";
        stores().projects().setProjects({ launch });
    }
    void cleanup() { m_fixture.reset(); }

    // Typing saves once, 800 ms after the last change: the file holds the header (title, scope,
    // id, times) and the body; the index row follows; DocsVersion moves.
    void typingSavesAfterQuietPeriod()
    {
        const QString path = newDoc("workspace");
        QVERIFY(!path.isEmpty());
        auto page = openPage(path);
        QVERIFY(page);
        // "Untitled" takes the file name untitled.md on opening.
        QCOMPARE(page->currentPath(), docs() + "/untitled.md");
        QCOMPARE(stores().vault().currentNoteTitle(), "Untitled");
        const int version = stores().docsVersion().version();
        page->edit("Hello");
        QCOMPARE(page->saveLine(), "Saving…");
        QTest::qWait(300);
        page->edit("Hello world");
        QTest::qWait(600); // 900 ms after the first change, 600 after the last: nothing yet
        QVERIFY(readFile(page->currentPath()).isEmpty() || !readFile(page->currentPath()).contains("Hello"));
        QVERIFY(waitSaved(*page));
        QCOMPARE(page->saveLine(), "Saved just now");
        const QString text = readFile(page->currentPath());
        const auto header = vault::readFrontMatter(text);
        QCOMPARE(header.value("title"), "Untitled");
        QCOMPARE(header.value("scope"), "workspace");
        QCOMPARE(header.value("type"), "note");
        QVERIFY(header.value("id").startsWith("doc-"));
        QVERIFY(text.endsWith("\nHello world"));
        QCOMPARE(stores().docsVersion().version(), version + 1);
        QCOMPARE(indexRows(), QStringList { docs() + "/untitled.md|ws-1|NULL|Untitled" });
        QCOMPARE(queryIndex(m_fixture->dbPath(), "SELECT body FROM docs_fts"), QStringList { "Hello world" });
    }

    // A title typed in the header renames the file to its slug, -2 when that name is taken; the
    // old row leaves the index.
    void retitleRenames()
    {
        writeFile(docs() + "/team-plan.md", "---\ntitle: Team Plan\n---\n\nThe first one.");
        const QString path = newDoc("workspace");
        auto page = openPage(path);
        QVERIFY(page);
        stores().vault().setPendingNoteTitle(QStringLiteral("Team Plan"));
        QVERIFY(!stores().vault().pendingNoteTitle());
        QCOMPARE(stores().vault().currentNoteTitle(), "Team Plan");
        QVERIFY(waitSaved(*page));
        QCOMPARE(page->currentPath(), docs() + "/team-plan-2.md");
        QVERIFY(!QFile::exists(path) && !QFile::exists(docs() + "/untitled.md"));
        QVERIFY(readFile(docs() + "/team-plan.md").contains("The first one."));
        QCOMPARE(vault::readFrontMatter(readFile(page->currentPath())).value("title"), "Team Plan");
        QCOMPARE(indexRows(), QStringList { docs() + "/team-plan-2.md|ws-1|NULL|Team Plan" });
    }

    // A write that fails is shown as failed, not saved; the next change writes again.
    void failedSaveShowsAndRetries()
    {
        auto page = openPage(newDoc("workspace"));
        QVERIFY(page);
        const QString path = page->currentPath();
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path)); // a folder where the file was: the write cannot land
        page->edit("Lost?");
        QVERIFY(waitSaved(*page));
        QCOMPARE(page->saveLine(), "Save failed");
        QVERIFY(page->saveFailed());
        QVERIFY(QDir(path).removeRecursively());
        page->edit("Lost? No.");
        QVERIFY(waitSaved(*page));
        QCOMPARE(page->saveLine(), "Saved just now");
        QVERIFY(readFile(path).endsWith("Lost? No."));
    }

    // A link to a title without a document creates it in the page's folder and opens it; one to
    // an existing title opens that document.
    void wikiLinks()
    {
        docs::DocOperations ops(stores());
        auto roadmap = await(ops.create(docs(), "roadmap.md", "Roadmap", "workspace"));
        QVERIFY(roadmap.ok());
        ops.indexWritten(roadmap.value(), "workspace");
        auto page = openPage(newDoc("workspace"));
        QVERIFY(page);
        QSignalSpy opened(page.get(), &DocPageModel::navigateRequested);
        QTRY_COMPARE(page->siblings().size(), 1);
        page->followLink({}, "Roadmap");
        QCOMPARE(opened.takeFirst().at(1).toMap().value("filePath").toString(), docs() + "/roadmap.md");
        page->followLink({}, "Q3 Goals");
        QTRY_COMPARE(opened.size(), 1);
        const QString created = opened.takeFirst().at(1).toMap().value("filePath").toString();
        QCOMPARE(created, docs() + "/q3-goals.md");
        const auto header = vault::readFrontMatter(readFile(created));
        QCOMPARE(header.value("title"), "Q3 Goals");
        QCOMPARE(header.value("scope"), "workspace");
        QVERIFY(indexRows().contains(created + "|ws-1|NULL|Q3 Goals"));
    }

    // Backlinks: the documents of the folder whose text holds [[title]], found in the index.
    void backlinks()
    {
        docs::DocOperations ops(stores());
        const auto make = [&](const QString &name, const QString &title, const QString &body) {
            auto note = await(ops.create(docs(), name, title, "workspace"));
            QVERIFY(note.ok());
            auto saved = await(ops.save(note.value().path, body, note.value().header));
            QVERIFY(saved.ok());
            ops.indexWritten(saved.value(), "workspace");
        };
        make("plan.md", "Plan", "The plan.");
        make("roadmap.md", "Roadmap", "Follows [[Plan]] closely.");
        make("notes.md", "Notes", "Mentions [[Planning]] and plan.");
        QVERIFY(m_fixture->settle());
        auto page = openPage(docs() + "/plan.md");
        QVERIFY(page);
        QTRY_COMPARE(page->backlinks()->rowCount(), 1);
        QCOMPARE(page->backlinks()->entries().at(0).label, "Roadmap");
        QCOMPARE(page->backlinks()->entries().at(0).key, docs() + "/roadmap.md");
    }

    // The project link is written at once and reaches the index; moving to personal clears it,
    // moves the file (keeping a same-named personal document untouched) and back again.
    void projectLinkAndScopeMoves()
    {
        writeFile(personalDocs() + "/untitled.md", "---\ntitle: Untitled\n---\n\nMine, not to be replaced.");
        auto page = openPage(newDoc("workspace"));
        QVERIFY(page);
        QCOMPARE(page->projectName(), "No project");
        page->linkProject("proj-1");
        QVERIFY(waitSaved(*page));
        QCOMPARE(page->projectName(), "Launch");
        QCOMPARE(vault::readFrontMatter(readFile(page->currentPath())).value("projectId"), "proj-1");
        QCOMPARE(indexRows(), QStringList { docs() + "/untitled.md|ws-1|proj-1|Untitled" });

        page->edit("Moving soon");
        QSignalSpy opened(page.get(), &DocPageModel::navigateRequested);
        page->setScope("personal");
        QTRY_COMPARE(opened.size(), 1);
        const QString moved = opened.takeFirst().at(1).toMap().value("filePath").toString();
        QCOMPARE(moved, personalDocs() + "/untitled-2.md");
        QVERIFY(!QFile::exists(docs() + "/untitled.md"));
        QVERIFY(readFile(personalDocs() + "/untitled.md").contains("Mine, not to be replaced."));
        const QString text = readFile(moved);
        QCOMPARE(vault::readFrontMatter(text).value("scope"), "personal");
        QVERIFY(!vault::readFrontMatter(text).contains("projectId"));
        QVERIFY(text.endsWith("Moving soon"));
        QCOMPARE(indexRows(), QStringList { moved + "|personal|NULL|Untitled" });

        page = openPage(moved);
        QVERIFY(page);
        QVERIFY(page->personal());
        QSignalSpy back(page.get(), &DocPageModel::navigateRequested);
        page->setScope("workspace");
        QTRY_COMPARE(back.size(), 1);
        const QString returned = back.takeFirst().at(1).toMap().value("filePath").toString();
        QCOMPARE(returned, docs() + "/untitled-2.md");
        QVERIFY(!QFile::exists(moved));
        QCOMPARE(vault::readFrontMatter(readFile(returned)).value("scope"), "workspace");
        QCOMPARE(indexRows(), QStringList { returned + "|ws-1|NULL|Untitled" });
    }

    // Deleting removes the file and its row and goes to the library of its scope.
    void deleteDocument()
    {
        auto page = openPage(newDoc("personal"));
        QVERIFY(page);
        QCOMPARE(page->deleteMessage(),
            "Untitled will be permanently deleted from your vault. This cannot be undone.");
        QSignalSpy opened(page.get(), &DocPageModel::navigateRequested);
        const QString path = page->currentPath();
        page->deleteDocument();
        QTRY_COMPARE(opened.size(), 1);
        QCOMPARE(opened.at(0).at(0).toString(), "personal-docs");
        QVERIFY(!QFile::exists(path));
        QCOMPARE(indexRows(), QStringList());
    }

    // Leaving the page within the quiet period still writes the last change.
    void leavingSavesPendingChange()
    {
        auto page = openPage(newDoc("workspace"));
        QVERIFY(page);
        const QString path = page->currentPath();
        page->edit("Last words");
        page.reset();
        QCOMPARE(stores().vault().currentNoteTitle(), QString());
        QTRY_VERIFY(readFile(path).endsWith("Last words"));
        // The index row follows the write (the page is gone; the stores finish it).
        QTRY_COMPARE(
            queryIndex(m_fixture->dbPath(), "SELECT body FROM docs_fts"), QStringList { "Last words" });
    }

    // A file that cannot be read opens empty and read-only: typing never replaces it.
    void unreadableOpensReadOnly()
    {
        const QString path = docs() + "/odd.md";
        QVERIFY(QDir().mkpath(path)); // a folder where a note should be: no read succeeds
        auto page = openPage(path);
        QVERIFY(page);
        QVERIFY(!page->readable());
        page->edit("Overwrite?");
        QVERIFY(!page->isSaving());
        QVERIFY(QFileInfo(path).isDir());
    }

    // The outline's current entry: the last heading at most 88 px below the top of the page
    // area, else the first. A long outline is shown a few rows per turn; the current entry is
    // found among all of its headings all the same, and none is lost.
    void currentHeading_data()
    {
        QTest::addColumn<QVariantList>("tops"); // one per heading
        QTest::addColumn<int>("current");
        QTest::newRow("all below: the first") << QVariantList { 100.0, 300.0, 900.0 } << 0;
        QTest::newRow("second scrolled past") << QVariantList { -400.0, 40.0, 600.0 } << 1;
        QTest::newRow("exactly 88") << QVariantList { -400.0, 88.0, 600.0 } << 1;
        QTest::newRow("all above: the last") << QVariantList { -900.0, -500.0, -10.0 } << 2;
        QVariantList longOutline;
        for (int i = 0; i < 50; ++i)
            longOutline << i * 100.0 - 4000.0; // the 41st (index 40) is the last at most 88 px down
        QTest::newRow("fifty headings, the 41st current") << longOutline << 40;
    }
    void currentHeading()
    {
        QFETCH(QVariantList, tops);
        QFETCH(int, current);
        DocPageModel page;
        QVariantList headings;
        for (int i = 0; i < tops.size(); ++i) {
            const QString text = QStringLiteral("Heading %1").arg(i);
            headings << QVariantMap { { "id", QStringLiteral("h%1").arg(i) }, { "text", text },
                { "level", 2 } };
        }
        page.setOutline(headings);
        page.setHeadingTops(tops);
        QTRY_COMPARE(page.outline()->rowCount(), int(tops.size()));
        QList<int> marked;
        for (int i = 0; i < page.outline()->rowCount(); ++i) {
            if (page.outline()->entries().at(i).current)
                marked << i;
        }
        QCOMPARE(marked, QList<int> { current });
    }

    // Without a vault path or an active workspace the page has nothing to show.
    void unavailable()
    {
        stores().workspaces().setWorkspaces({});
        DocPageModel page;
        page.setStores(&stores());
        page.setFilePath(docs() + "/x.md");
        QVERIFY(!page.available());
        QTest::qWait(50);
        QVERIFY(!page.loaded());
    }
};

QTEST_MAIN(tst_docpage)
#include "tst_docpage.moc"
