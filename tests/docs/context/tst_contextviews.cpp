// The business-context page and the context picker offscreen over real stores and a real vault,
// driven by clicks and keys: sections read with and without a header, the badge and dots, the
// guidance toggle, one write per quiet period per section, "Save failed" and its retry; the
// picker's starting ticks from bcDeps, switches that keep ticks, extra files and the output order.
#include "StoreFixture.h"
#include "views/DocsViewWindow.h"

#include "docs/context/BusinessContextModel.h"
#include "docs/context/ContextPickerModel.h"

#include <QQmlExtensionPlugin>
#include <QtTest>

// Each plugin listed here must be imported, or the `import` lines in the QML strings below cannot
// resolve its module.
Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_StoresPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_ContextPlugin)

using namespace tw;
using namespace tw::test;

namespace {

// The `Loader` passes the stores and an empty `params` map as initial properties of the page.
// `focus: true` lets keys typed through the view reach the page.
const char *pageQml = R"(
import QtQuick
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Docs.Context
Window {
    id: window
    required property Stores stores
    width: 1100; height: 720
    visible: true
    color: Theme.background
    Loader {
        anchors.fill: parent
        focus: true
        Component.onCompleted: setSource("qrc:/Tarnwick/Docs/Context/BusinessContextPage.qml",
                                         { "stores": window.stores, "params": {} })
    }
}
)";

// The picker model comes in from C++ as a required property, so this window only shows it and
// never creates it.
const char *pickerQml = R"(
import QtQuick
import Tarnwick.Ui
import Tarnwick.Docs.Context
Window {
    id: window
    required property ContextPickerModel picker
    width: 420; height: 640
    visible: true
    color: Theme.background
    ContextPicker { x: 20; y: 20; width: 380; model: window.picker }
}
)";

// Parent folders are made first, so a file can be written into a folder the fixture's vault does
// not hold yet. The write truncates any earlier file and encodes the text as UTF-8.
void writeFile(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// Reduces the picker's output to its paths, in order, so the order itself can be compared.
QStringList paths(const QList<model::ContextFile> &files)
{
    QStringList out;
    for (const auto &f : files)
        out << f.path;
    return out;
}

} // namespace

class tst_contextviews : public QObject {
    Q_OBJECT

private:
    // A fresh fixture is built in `init` for every test, so no files or store state carry over
    // between tests.
    std::unique_ptr<StoreFixture> m_fixture;
    std::unique_ptr<DocsViewWindow> m_view;
    std::unique_ptr<docs::ContextPickerModel> m_picker; // outlives the window showing it
    Stores &stores() { return *m_fixture->stores; }
    // The folder these tests write business-context files into, inside the fixture's vault.
    QString bc() const { return m_fixture->vaultPath + "/acme/Business Context"; }

private slots:
    // Runs before each test. It sets up one workspace and makes it active, so the page and the
    // picker have a workspace to read from.
    void init()
    {
        m_fixture = std::make_unique<StoreFixture>();
        model::Workspace ws;
        ws.id = "ws-1";
        ws.name = "Acme";
        stores().workspaces().setWorkspaces({ ws });
        stores().workspaces().setActiveWorkspace(ws);
        m_view = std::make_unique<DocsViewWindow>();
    }
    // Teardown goes from the view, to the picker it shows, to the fixture that holds the stores,
    // so no QML item is left pointing at a destroyed model or store.
    void cleanup()
    {
        m_view.reset();
        m_picker.reset();
        m_fixture.reset();
    }

    void businessContextPage()
    {
        // The three files cover three cases: `company.md` has a full header, `customers.md` has no
        // header, and `strategy.md` has a header but only blank content. The badge below expects 2
        // of the 6 sections filled, with `strategy.md` not counted.
        writeFile(bc() + "/company.md",
            "---\ntype: context\nsection: company\nupdatedAt: x\n---\n\nWe bake bread.\n");
        writeFile(bc() + "/customers.md", "Cafés and hotels.\n"); // by another program: no header
        writeFile(bc() + "/strategy.md", "---\ntype: context\n---\n\n   \n");
        QVERIFY(m_view->show(pageQml, { { "stores", QVariant::fromValue(&stores()) } }));
        auto *model
            = m_view->anyItem("businessContextPage")->property("model").value<docs::BusinessContextModel *>();
        QVERIFY(model);
        QTRY_VERIFY(!model->loading());
        QTRY_COMPARE(m_view->text("filledBadgeText"), "2 of 6 filled");
        // A filled section's dot and a blank section's dot are expected to have different colors.
        QCOMPARE(m_view->item("dot-company")->property("color").value<QColor>(), QColor("#10B981"));
        QCOMPARE(m_view->item("dot-strategy")->property("color").value<QColor>(), QColor("#94A3B8"));
        // The first section, company, is the one selected when loading finishes.
        QCOMPARE(m_view->text("sectionTitle"), "Company Overview");

        // Guidance opens with its toggle and closes when another section is chosen.
        QVERIFY(m_view->press("guidanceToggle"));
        QTRY_VERIFY(m_view->item("guidance"));
        QVERIFY(m_view->press("section-customers"));
        QCOMPARE(m_view->text("sectionTitle"), "Customers & ICP");
        QVERIFY(!m_view->item("guidance"));
        // The editor gets only the file's content, with no header, and the comparison trims
        // surrounding white space.
        QTRY_COMPARE(
            m_view->item("sectionEditor")->property("markdown").toString().trimmed(), "Cafés and hotels.");
        m_view->shoot(TW_SHOTS_DIR, "business-context");

        // Two keys within the quiet period: one write, in the section format.
        QVERIFY(m_view->press("section-products"));
        QTRY_VERIFY(m_view->item("sectionEditor"));
        QVERIFY(m_view->press("editorText"));
        m_view->type("T");
        // The 400 ms gap between the two keys is meant to fall inside one quiet period. That is
        // why exactly one write is expected.
        QTest::qWait(400);
        m_view->type("e");
        // Straight after typing, no write has happened yet, so the section reports unsaved.
        QCOMPARE(model->state(2), "unsaved");
        QTRY_COMPARE_WITH_TIMEOUT(model->state(2), "saved", 4000);
        QCOMPARE(model->writes(2), 1);
        const QString text = readFile(bc() + "/products.md");
        // The written file puts a header first with `type`, `section` and `updatedAt`, then a
        // blank line, the content, and one final newline.
        QVERIFY(text.startsWith("---\ntype: context\nsection: products\nupdatedAt: "));
        QVERIFY(text.endsWith("\n---\n\nTe\n"));
        QTRY_COMPARE(m_view->text("filledBadgeText"), "3 of 6 filled");

        // A write that fails shows "Save failed" and a red dot; the next change writes again.
        QVERIFY(QFile::remove(bc() + "/products.md"));
        // A folder now sits where the file should be, so the next write of `products.md` cannot
        // succeed.
        QVERIFY(QDir().mkpath(bc() + "/products.md"));
        m_view->type("a");
        QTRY_COMPARE_WITH_TIMEOUT(model->state(2), "error", 4000);
        QTRY_VERIFY(m_view->item("saveFailed"));
        QCOMPARE(m_view->item("dot-products")->property("color").value<QColor>(), QColor("#B74848"));
        // With the folder gone, nothing retries on its own. The typed "!" triggers the next write,
        // which carries every character in the editor, including the "a" typed while saving
        // failed, so the file ends "Tea!".
        QVERIFY(QDir(bc() + "/products.md").removeRecursively());
        m_view->type("!");
        QTRY_COMPARE_WITH_TIMEOUT(model->state(2), "saved", 4000);
        QVERIFY(!m_view->item("saveFailed"));
        QVERIFY(readFile(bc() + "/products.md").endsWith("\n\nTea!\n"));
    }

    // Clearing the workspace list leaves nothing active. The page then shows its no-workspace
    // state in place of any section.
    void noWorkspace()
    {
        stores().workspaces().setWorkspaces({});
        QVERIFY(m_view->show(pageQml, { { "stores", QVariant::fromValue(&stores()) } }));
        QTRY_VERIFY(m_view->item("noWorkspace"));
        QVERIFY(!m_view->item("sectionTitle"));
    }

    void picker()
    {
        // `company.md` has a header but no `section` key and is still offered. `metrics.md` holds
        // only white space and is not offered, which is why the business group counts 2 files.
        writeFile(bc() + "/company.md", "---\ntype: context\n---\n\nWe bake bread.\n");
        writeFile(bc() + "/customers.md", "Cafés and hotels, mostly in town.\n");
        writeFile(bc() + "/metrics.md", "   \n"); // blank: not offered
        model::Project launch;
        launch.id = "proj-1";
        launch.workspaceId = "ws-1";
        launch.name = "Launch";
        stores().projects().setProjects({ launch });
        // The project folder holds the project's own `launch.md`, plus `budget.md` with a `title`
        // and `aims.md` with no header.
        const QString project = m_fixture->vaultPath + "/acme/Projects/launch";
        writeFile(project + "/launch.md", "---\nname: Launch\n---\n\nThe launch project.");
        writeFile(project + "/budget.md", "---\ntitle: Budget\n---\n\nTwo thousand.");
        writeFile(project + "/aims.md", "Sell more bread.");
        // `Docs` and `Tasks/Completed` are not listed by default. They only feed the search for
        // extra files further down.
        writeFile(m_fixture->vaultPath + "/acme/Docs/roadmap.md", "---\ntitle: Roadmap\n---\n\nQ1: ovens.");
        writeFile(m_fixture->vaultPath + "/acme/Tasks/Completed/road-survey.md", "Done.");

        // Stores, project and `bcDeps` are set before the window shows the model. The file list
        // then loads asynchronously, hence the wait on `isLoading`.
        m_picker = std::make_unique<docs::ContextPickerModel>();
        docs::ContextPickerModel &picker = *m_picker;
        picker.setStores(&stores());
        picker.setProjectId("proj-1");
        // With `bcDeps` naming only `customers.md`, that file is the only business file ticked at
        // the start.
        picker.setBcDeps({ "Business Context/customers.md" });
        QSignalSpy changes(&picker, &docs::ContextPickerModel::filesChanged);
        QVERIFY(m_view->show(pickerQml, { { "picker", QVariant::fromValue(&picker) } }));
        QTRY_VERIFY(!picker.isLoading());

        // Only customers.md ticked of the two listed; the project's own file first, then by label.
        QCOMPARE(m_view->text("subtitle-business"), "1 of 2 · ~9 tok");
        // Business files come first, then the project's own file, then the other project files by
        // label: "aims" sorts before "Budget".
        QCOMPARE(paths(picker.files()),
            QStringList({ "Business Context/customers.md", "Projects/launch/launch.md",
                "Projects/launch/aims.md", "Projects/launch/budget.md" }));
        QCOMPARE(picker.files().at(0).content, "Cafés and hotels, mostly in town.");
        QCOMPARE(picker.files().at(0).tokenEstimate, 9);
        QCOMPARE(picker.summary(), "4 files · ~22 tok");

        // Unfold the business group and tick company.md too.
        QVERIFY(m_view->press("chevron-business"));
        QVERIFY(m_view->press("file-Business Context/company.md"));
        QCOMPARE(paths(picker.files()).mid(0, 2),
            QStringList({ "Business Context/company.md", "Business Context/customers.md" }));

        // Switching the group off drops its files but keeps the ticks.
        QVERIFY(m_view->press("switch-business"));
        QCOMPARE(m_view->text("subtitle-business"), "excluded");
        QCOMPARE(paths(picker.files()).first(), "Projects/launch/launch.md");
        QVERIFY(m_view->press("switch-business"));
        QCOMPARE(paths(picker.files()).mid(0, 2),
            QStringList({ "Business Context/company.md", "Business Context/customers.md" }));

        // A new bcDeps chooses again.
        picker.setBcDeps({});
        QCOMPARE(m_view->text("subtitle-business"), "2 of 2 · ~13 tok");

        // Extra files: candidates from Docs and Tasks/Completed, matched by label.
        QVERIFY(m_view->press("contextSearch"));
        m_view->type("road");
        QTRY_VERIFY(
            m_view->item("match-Docs/roadmap.md") && m_view->item("match-Tasks/Completed/road-survey.md"));
        QVERIFY(m_view->press("match-Docs/roadmap.md"));
        QTRY_VERIFY(m_view->item("chip-Docs/roadmap.md"));
        // An extra file is appended after all group files, and its content has the header removed.
        QCOMPARE(paths(picker.files()).last(), "Docs/roadmap.md");
        QCOMPARE(picker.files().last().content, "Q1: ovens.");
        m_view->settle();
        m_view->shoot(TW_SHOTS_DIR, "context-picker");
        QVERIFY(m_view->press("chipRemove-Docs/roadmap.md"));
        QTRY_VERIFY(!m_view->item("chip-Docs/roadmap.md"));
        QVERIFY(!paths(picker.files()).contains("Docs/roadmap.md"));
        // The search field still has focus, so this key extends the query to "roadz", which
        // matches nothing.
        QTest::keyClick(m_view->window.get(), Qt::Key_Z);
        QTRY_COMPARE(m_view->text("contextNoMatch"), "No files match \"roadz\"");
        // `filesChanged` is emitted well over five times across the ticks, switches, `bcDeps`
        // change and chip steps above.
        QVERIFY(changes.count() > 5);
    }
};

// The QML windows need a full GUI application, unlike the GUI-less rule tests.
QTEST_MAIN(tst_contextviews)
#include "tst_contextviews.moc"
