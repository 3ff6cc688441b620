// The docs library and the document page offscreen over real stores, a real vault and index,
// driven by clicks and keys: cards, search through the index and the personal filter, the empty
// states and "New doc"; typing into a document and the file and index row it leaves, a wiki link
// to a missing title, backlinks and the outline, the scope switch, the project menu and deleting
// with its confirmation.
#include "StoreFixture.h"
#include "views/DocsViewWindow.h"

#include "docs/library/DocOperations.h"
#include "docs/page/DocPageModel.h"
#include "vault/FrontMatter.h"

#include <QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_StoresPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_LibraryPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_PagePlugin)

using namespace tw;
using namespace tw::test;

namespace {

// A page as the layout shows it: the stores and parameters as initial properties; what the page
// asks of the layout is recorded, and a "doc" request opens that page in place.
const char *windowQml = R"(
import QtQuick
import Tarnwick.Ui
import Tarnwick.Stores
Window {
    id: window
    required property Stores stores
    required property string source
    required property var params
    property var requests: []
    width: 1200; height: 800
    visible: true
    color: Theme.background
    Loader {
        id: host
        anchors.fill: parent
        focus: true
        Component.onCompleted: setSource(window.source, { "stores": window.stores, "params": window.params })
    }
    Connections {
        target: host.item
        function onNavigateRequested(kind, params) { window.requests.push(kind + " " + (params.filePath ?? "")) }
    }
}
)";

const QString libraryPage = QStringLiteral("qrc:/Tarnwick/Docs/Library/DocsPage.qml");
const QString personalLibraryPage = QStringLiteral("qrc:/Tarnwick/Docs/Library/PersonalDocsPage.qml");
const QString docPage = QStringLiteral("qrc:/Tarnwick/Docs/Page/DocPage.qml");

} // namespace

class tst_docviews : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<StoreFixture> m_fixture;
    std::unique_ptr<DocsViewWindow> m_view;
    Stores &stores() { return *m_fixture->stores; }
    QString docs() const { return m_fixture->vaultPath + "/acme/Docs"; }
    QStringList requests() const { return m_view->window->property("requests").toStringList(); }

    // A document made as the application makes them: written, then indexed.
    QString make(const QString &scope, const QString &name, const QString &title, const QString &body)
    {
        docs::DocOperations ops(stores());
        auto note = await(ops.create(*ops.docsFolder(scope), name, title, scope));
        if (!note.ok())
            return {};
        auto saved = await(ops.save(note.value().path, body, note.value().header));
        if (!saved.ok())
            return {};
        ops.indexWritten(saved.value(), scope);
        m_fixture->settle();
        return saved.value().path;
    }

    // The cards the library shows; 0 while it shows none (the grid is then hidden).
    int cardCount() const
    {
        QQuickItem *cards = m_view->item("docCards");
        return cards ? cards->property("count").toInt() : 0;
    }

    bool show(const QString &source, const QVariantMap &params = {})
    {
        return m_view->show(windowQml,
            { { "stores", QVariant::fromValue(&stores()) }, { "source", source }, { "params", params } });
    }

    docs::DocPageModel *pageModel()
    {
        QQuickItem *page = m_view->anyItem("docPage");
        return page ? page->property("model").value<docs::DocPageModel *>() : nullptr;
    }

    bool openDoc(const QString &path)
    {
        if (!show(docPage, { { "filePath", path } }))
            return false;
        // The side panel is made after the editor, between frames: wait for it as well.
        return QTest::qWaitFor([&] {
            return pageModel() && pageModel()->loaded() && !pageModel()->isSaving()
                && m_view->item("docEditor")
                && m_view->anyItem("docPage")->property("sidePanelReady").toBool();
        });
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
        m_view = std::make_unique<DocsViewWindow>();
    }
    void cleanup()
    {
        m_view.reset();
        m_fixture.reset();
    }

    void library()
    {
        QVERIFY(show(libraryPage));
        QTRY_COMPARE(m_view->text("emptyTitle"), "No docs yet");
        QVERIFY(m_view->item("emptyNewDoc"));

        // A word far past the preview is found by the index, not by the title-and-preview filter.
        const QString filler = QString("Plain words. ").repeated(30);
        make("workspace", "q3-plan.md", "Q3 Plan", filler + "The budget is tight.");
        m_fixture->clock.pin(m_fixture->clock.nowMs() + 60'000);
        make("workspace", "roadmap.md", "Roadmap", "Ovens first.");
        QTRY_COMPARE(cardCount(), 2);
        // Newest first: the newer card comes first in reading order.
        QTRY_VERIFY(m_view->item("docCard-roadmap.md") && m_view->item("docCard-q3-plan.md"));
        const QPointF newer = m_view->item("docCard-roadmap.md")->mapToScene({});
        const QPointF older = m_view->item("docCard-q3-plan.md")->mapToScene({});
        QVERIFY(newer.y() < older.y() || (newer.y() == older.y() && newer.x() < older.x()));
        m_view->settle();
        m_view->shoot(TW_SHOTS_DIR, "library");

        QVERIFY(m_view->press("docSearch"));
        m_view->type("budg");
        QTRY_COMPARE(cardCount(), 1);
        QTRY_VERIFY(m_view->item("docCard-q3-plan.md"));
        m_view->type("etx");
        QTRY_COMPARE(m_view->text("emptyTitle"), "No docs match");
        QVERIFY(!m_view->item("emptyNewDoc"));
        QVERIFY(m_view->press("docSearchClear"));
        QTRY_COMPARE(cardCount(), 2);

        // A click on a card opens it; "New doc" writes an untitled note and opens it.
        QVERIFY(m_view->press("docCard-roadmap.md"));
        QCOMPARE(requests().last(), "doc " + docs() + "/roadmap.md");
        QVERIFY(m_view->press("newDoc"));
        QTRY_COMPARE(requests().size(), 2);
        const QString created = requests().last().mid(4);
        QVERIFY(created.startsWith(docs() + "/untitled-"));
        const auto header = vault::readFrontMatter(readFile(created));
        QCOMPARE(header.value("title"), "Untitled");
        QCOMPARE(header.value("scope"), "workspace");
        QTRY_COMPARE(cardCount(), 3); // DocsVersion moved
    }

    // In personal scope the search filters by title and preview only.
    void personalLibrarySearch()
    {
        const QString filler = QString("Plain words. ").repeated(30);
        make("personal", "diary.md", "Diary", filler + "A secret budget.");
        make("personal", "budget-ideas.md", "Budget ideas", "Save more.");
        QVERIFY(show(personalLibraryPage));
        QTRY_COMPARE(cardCount(), 2);
        QCOMPARE(m_view->text("newDoc"), "New personal doc");
        QVERIFY(m_view->press("docSearch"));
        m_view->type("budget");
        QTRY_COMPARE(cardCount(), 1);
        QTRY_VERIFY(m_view->item("docCard-budget-ideas.md"));
    }

    void documentPage()
    {
        const QString roadmap = make("workspace", "roadmap.md", "Roadmap", "# Roadmap\n\nOvens first.");
        QVERIFY(!roadmap.isEmpty());
        const QString path = make("workspace", "untitled-1.md", "Untitled", "");
        QVERIFY(openDoc(path));
        docs::DocPageModel *model = pageModel();
        QCOMPARE(model->currentPath(), docs() + "/untitled.md");

        // Typing: the file and the index row follow after the quiet period.
        QVERIFY(m_view->press("editorText"));
        m_view->type("# Plan\nSee [[Roadmap]] and [[Budget]] ");
        QTRY_VERIFY(model->isSaving());
        QTRY_VERIFY_WITH_TIMEOUT(!model->isSaving(), 5000);
        QVERIFY(m_fixture->settle());
        const QString text = readFile(model->currentPath());
        QVERIFY2(text.contains("# Plan\n\nSee [[Roadmap]] and [[Budget]]"), qPrintable(text));
        QCOMPARE(queryIndex(m_fixture->dbPath(),
                     "SELECT title FROM docs WHERE file_path = '" + model->currentPath() + "'"),
            QStringList { "Untitled" });
        QTRY_COMPARE(m_view->text("saveLine"), "Saved just now");
        QTRY_VERIFY(m_view->item("outline-Plan"));

        // The header's title renames the file.
        stores().vault().setPendingNoteTitle(QStringLiteral("Team Plan"));
        QTRY_VERIFY_WITH_TIMEOUT(
            model->currentPath() == docs() + "/team-plan.md" && !model->isSaving(), 5000);
        QVERIFY(!QFile::exists(docs() + "/untitled.md"));
        m_view->settle();
        m_view->shoot(TW_SHOTS_DIR, "document");

        // A click on a link to a title with no document creates it and opens it.
        auto *editor = m_view->item("docEditor");
        auto *textItem = editor->property("textItem").value<QQuickItem *>();
        QString plain;
        QMetaObject::invokeMethod(textItem, "getText", Q_RETURN_ARG(QString, plain), Q_ARG(int, 0),
            Q_ARG(int, textItem->property("length").toInt()));
        const int at = plain.indexOf("Budget") + 2;
        QVERIFY2(at > 2, qPrintable(plain));
        QRectF rect;
        QMetaObject::invokeMethod(
            textItem, "positionToRectangle", Q_RETURN_ARG(QRectF, rect), Q_ARG(int, at));
        QTest::mouseClick(
            m_view->window.get(), Qt::LeftButton, {}, textItem->mapToScene(rect.center()).toPoint());
        QTRY_COMPARE(requests().size(), 1);
        QCOMPARE(requests().last(), "doc " + docs() + "/budget.md");
        QCOMPARE(vault::readFrontMatter(readFile(docs() + "/budget.md")).value("title"), "Budget");

        // The linked document lists this one as a backlink.
        QVERIFY(openDoc(roadmap));
        QTRY_VERIFY(m_view->item("backlink-Team Plan"));
        QVERIFY(m_view->press("backlink-Team Plan"));
        QCOMPARE(requests().last(), "doc " + docs() + "/team-plan.md");
        m_view->shoot(TW_SHOTS_DIR, "document-backlinks");
    }

    void projectScopeAndDelete()
    {
        const QString path = make("workspace", "notes.md", "Notes", "Some notes.");
        QVERIFY(openDoc(path));
        docs::DocPageModel *model = pageModel();
        QCOMPARE(m_view->text("projectPicker"), "No project");
        QVERIFY(m_view->press("projectPicker"));
        QVERIFY(m_view->press("project-proj-1"));
        QTRY_COMPARE(m_view->text("projectPicker"), "Launch");
        QTRY_VERIFY(!model->isSaving());
        QVERIFY(m_fixture->settle());
        QCOMPARE(vault::readFrontMatter(readFile(path)).value("projectId"), "proj-1");

        // To personal: moved, the project link gone; the page asks to follow it.
        QVERIFY(m_view->press("scopePersonal"));
        QTRY_COMPARE(requests().size(), 1);
        const QString moved = requests().last().mid(4);
        QCOMPARE(moved, m_fixture->vaultPath + "/Personal/Docs/notes.md");
        QVERIFY(!QFile::exists(path));
        QVERIFY(!vault::readFrontMatter(readFile(moved)).contains("projectId"));

        QVERIFY(openDoc(moved));
        QVERIFY(!m_view->item("projectPicker"));
        QVERIFY(m_view->press("deleteDoc"));
        QTRY_COMPARE(m_view->text("deleteMessage"),
            "Notes will be permanently deleted from your vault. This cannot be undone.");
        QVERIFY(m_view->press("deleteCancel"));
        QVERIFY(QFile::exists(moved));
        QVERIFY(m_view->press("deleteDoc"));
        QVERIFY(m_view->press("deleteConfirm"));
        QTRY_COMPARE(requests(), QStringList { "personal-docs " });
        QVERIFY(!QFile::exists(moved));
    }
};

QTEST_MAIN(tst_docviews)
#include "tst_docviews.moc"
