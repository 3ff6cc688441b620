// The command palette and the shortcut sheet: the filtering rules as a table, the items built
// from real stores, and both overlays loaded offscreen in the real main layout over real stores
// and a real index database, driven by keys. Screenshots of both, in both themes, go to the build
// folder's "screenshots".
#include "Await.h"
#include "QmlItems.h"
#include "frame/layout/LayoutViewModel.h"
#include "frame/palette/CommandPaletteModel.h"
#include "frame/palette/PaletteItems.h"
#include "frame/palette/ShortcutSheetModel.h"
#include "host/Preferences.h"
#include "host/SqlService.h"
#include "host/SystemAppearance.h"
#include "model/stores/Stores.h"
#include "ui/Theme.h"
#include "ui/UiSetup.h"
#include "vault/DocIndex.h"
#include "vault/VaultSession.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_StoresPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_LayoutPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Work_TasksPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_PalettePlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_UpdatesPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Cloud_VoicePlugin)

using namespace tw;
using tw::frame::PageKind;
using tw::frame::PaletteItem;
using tw::frame::PaletteKind;

namespace {

// The window takes the layout model as a required property, so it can only be built through
// createWithInitialProperties, as showLayout does. The fixed 1280×800 size keeps the screenshots
// the same size in both themes and gives the backdrop click in sheetFiltersAndCloses a known
// layout. The window is visible from the start so that qWaitForWindowExposed can succeed.
const char *windowQml = R"(
import QtQuick
import QtQuick.Window
import Tarnwick.Ui
import Tarnwick.Layout
Window {
    id: window
    required property LayoutViewModel layoutModel
    width: 1280
    height: 800
    visible: true
    color: Theme.background
    MainLayout {
        anchors.fill: parent
        model: window.layoutModel
    }
}
)";

// Builds a PaletteItem from UTF-8 literals in the brace order id, kind, label, sublabel. The
// sublabel defaults to an empty string, so table rows name it only where it should be matched.
PaletteItem item(const char *id, PaletteKind kind, const char *label, const char *sublabel = "")
{
    return { QString::fromUtf8(id), kind, QString::fromUtf8(label), QString::fromUtf8(sublabel) };
}

// Keeps the order of the items, so each comparison checks both which items survive and their
// sequence.
QStringList idsOf(const QList<PaletteItem> &items)
{
    QStringList ids;
    for (const PaletteItem &i : items)
        ids << i.id;
    return ids;
}

} // namespace

// QtTest runs the private slots in declaration order, with init before and cleanup after each one,
// and initTestCase once before all of them. The members are destroyed in reverse declaration
// order, so the window goes before the model, stores and session it depends on.
class PaletteTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void filtering_data();
    void filtering();
    void itemsFromStores();
    void shortcutFilter_data();
    void shortcutFilter();
    void shortcutLabelsPerPlatform();

    void sublabelFindsTaskOfRun();
    void documentsThroughTheIndex();
    void closedIndexShowsNoDocuments();
    void keys();
    void rebuildsWhenStoreChanges();
    void sheetFiltersAndCloses();
    void screenshots();

private:
    // Searches by objectName below the window's content item, so it needs m_window to be set,
    // which showLayout or openPalette does.
    QQuickItem *find(const QString &name) const { return findItem(m_window->contentItem(), name); }
    // Returns null until the palette item and its model object exist, which is why callers poll it
    // with QTRY_VERIFY rather than reading it once.
    frame::CommandPaletteModel *paletteModel() const;
    void openPalette();
    void showLayout();
    // Dereferences paletteModel() without a check, so it is only used after openPalette has seen
    // the model appear.
    QStringList resultIds() const { return idsOf(paletteModel()->results()); }

    host::Preferences m_preferences;
    host::SystemAppearance m_appearance;
    std::unique_ptr<ui::Theme> m_theme;
    std::unique_ptr<QQmlEngine> m_engine;
    // Pinned in init to 2 March 2026, 09:30, so anything the stores derive from the current time
    // is the same on every run.
    model::Clock m_clock;
    // Declared before m_session because the session is built over it and must be destroyed after
    // it.
    host::SqlService m_sql;
    std::unique_ptr<vault::VaultSession> m_session;
    QString m_vaultPath;
    // Built over the preferences, the clock and the session; cleanup waits for its pending writes
    // before destroying it.
    std::unique_ptr<stores::Stores> m_stores;
    std::unique_ptr<frame::LayoutViewModel> m_model;
    std::unique_ptr<QQuickWindow> m_window;
};

// The theme and the engine are made once and shared by every test, so init has to reset the theme
// preference. The screenshot folder is made up front so that the saves in screenshots() have a
// folder to write into.
void PaletteTest::initTestCase()
{
    m_theme = std::make_unique<ui::Theme>(&m_preferences, &m_appearance);
    m_engine = std::make_unique<QQmlEngine>();
    ui::installUi(*m_engine, m_theme.get());
    QDir().mkpath(QStringLiteral(TW_SCREENSHOT_DIR));
}

// Stores over a fresh vault whose index is open and holds three documents of workspace ws-1 and
// one of ws-2: a Q3 Launch project with a run "Launch plan" and its tasks, a template, an area,
// an agent and a workspace user.
void PaletteTest::init()
{
    // Gives each test its own vault folder, for example palette-vault-1 for the first test and
    // palette-vault-2 for the next, so no test opens an index an earlier one filled.
    static int counter = 0;
    // screenshots switches the shared theme to dark, so each test starts again from light.
    m_theme->setPreference(QStringLiteral("light"));
    m_clock.pin(QDateTime(QDate(2026, 3, 2), QTime(9, 30)).toMSecsSinceEpoch());
    m_vaultPath = QDir::homePath() + QStringLiteral("/Documents/palette-vault-%1").arg(++counter);
    QDir().mkpath(m_vaultPath + QStringLiteral("/keelhouse"));
    m_session = std::make_unique<vault::VaultSession>(m_sql);
    // A failed QVERIFY returns from init, and the test then fails before its body runs.
    QVERIFY(await(m_session->openIndex(m_vaultPath)).ok());
    m_stores = std::make_unique<stores::Stores>(m_preferences, m_clock, *m_session);

    model::Workspace ws1;
    ws1.id = QStringLiteral("ws-1");
    ws1.name = QStringLiteral("Acme Corp");
    model::Workspace ws2;
    ws2.id = QStringLiteral("ws-2");
    ws2.name = QStringLiteral("Beta Labs");
    m_stores->workspaces().setWorkspaces({ ws1, ws2 });
    // Only ws-1 is active, so the ws-2 document below must never appear among the palette's
    // documents.
    m_stores->workspaces().setActiveWorkspace(ws1);
    // The single member u-1 becomes the palette's only human item, with its e-mail address as the
    // sublabel.
    m_stores->workspaces().setMembers({},
        { model::WorkspaceUser {
            QStringLiteral("u-1"), QStringLiteral("Ada Lovelace"), QStringLiteral("ada@example.com"), {} } });

    model::Project launch;
    launch.id = QStringLiteral("proj-1");
    launch.workspaceId = QStringLiteral("ws-1");
    launch.name = QStringLiteral("Q3 Launch");
    // The description holds "nebula clouds" so that documentsThroughTheIndex can show that typing
    // "neb clo" does not find the project.
    launch.description = QStringLiteral("nebula clouds over the harbour");
    model::Project other;
    other.id = QStringLiteral("proj-2");
    other.workspaceId = QStringLiteral("ws-1");
    other.name = QStringLiteral("Website");
    m_stores->projects().setProjects({ launch, other });
    model::Area area;
    area.id = QStringLiteral("area-1");
    area.workspaceId = QStringLiteral("ws-1");
    area.name = QStringLiteral("Marketing");
    m_stores->projects().setAreas({ area });

    model::FlowRun run;
    run.id = QStringLiteral("run-1");
    run.projectId = QStringLiteral("proj-1");
    run.name = QStringLiteral("Launch plan");
    // The run belongs to proj-1, so its palette sublabel is the project's name, "Q3 Launch".
    m_stores->runs().setRuns({ run });
    model::FlowTemplate flow;
    flow.id = QStringLiteral("tmpl-1");
    flow.name = QStringLiteral("Weekly review");
    m_stores->templates().setTemplates({ flow });

    model::Task inRun;
    inRun.id = QStringLiteral("task-1");
    inRun.workflowRunId = QStringLiteral("run-1");
    inRun.title = QStringLiteral("Write the press release");
    // The copy keeps workflowRunId, so both tasks belong to run-1 and carry "Launch plan" as their
    // sublabel.
    model::Task second = inRun;
    second.id = QStringLiteral("task-2");
    second.title = QStringLiteral("Book the venue");
    model::Task personal;
    personal.id = QStringLiteral("task-3");
    // Personal tasks are left out of the palette, so this title containing "Launch" must never
    // show up as a result.
    personal.isPersonal = true;
    personal.title = QStringLiteral("Launch my garden");
    m_stores->tasks().setTasks({ inRun, second, personal });

    model::Agent agent;
    agent.id = QStringLiteral("copywriter");
    agent.name = QStringLiteral("Cora");
    agent.role = QStringLiteral("Copywriter");
    m_stores->agents().setAgents({ agent });

    // Every file is placed in the same Docs folder whatever its workspace, and the file path
    // serves as the palette id. The preview is the first 40 characters of the body, and createdAt
    // is given the same value as updatedAt.
    const auto doc = [this](const char *file, const char *workspace, const char *title, const char *body,
                         const char *updatedAt) {
        model::VaultDoc d;
        d.filePath = m_vaultPath + QStringLiteral("/Acme Corp/Docs/") + QLatin1String(file);
        d.workspaceId = QLatin1String(workspace);
        d.title = QLatin1String(title);
        d.preview = QString::fromUtf8(body).left(40);
        d.updatedAt = d.createdAt = QLatin1String(updatedAt);
        d.body = QString::fromUtf8(body);
        return d;
    };
    // The ws-1 documents in order of recency are notes (03-02), brief (03-01) and then empty
    // (02-01). beta.md is the newest of all but belongs to ws-2, so it shows whether the workspace
    // filter runs before the ordering.
    const QList<model::VaultDoc> docs {
        doc("brief.md", "ws-1", "Brief", "Nebula clouds drift over the bay", "2026-03-01T10:00:00.000Z"),
        doc("notes.md", "ws-1", "Meeting notes", "Budget and hiring", "2026-03-02T10:00:00.000Z"),
        doc("empty.md", "ws-1", "Empty page", "", "2026-02-01T10:00:00.000Z"),
        doc("beta.md", "ws-2", "Beta nebula", "Nebula of the other workspace", "2026-03-02T11:00:00.000Z"),
    };
    // The documents reach the palette only through the index, not through the stores.
    QVERIFY(await(vault::DocIndex(*m_session->index()).upsertMany(docs)).ok());
}

// The window goes first, then the model it was handed as a property. The stores are destroyed
// after their queued writes finish, and the session they were built over goes last.
void PaletteTest::cleanup()
{
    m_window.reset();
    m_model.reset();
    // init can return early on a failed QVERIFY before the stores exist, so they may be null here.
    if (m_stores)
        m_stores->pendingWrites().waitForIdle();
    m_stores.reset();
    m_session.reset();
}

void PaletteTest::showLayout()
{
    // reset is called before the window binds to the model.
    m_model = std::make_unique<frame::LayoutViewModel>(*m_stores, nullptr, nullptr);
    m_model->reset();
    QQmlComponent component(m_engine.get());
    // The URL only names the component in error messages, because the QML text is supplied
    // directly.
    component.setData(windowQml, QUrl(QStringLiteral("qrc:/tests/PaletteWindow.qml")));
    QObject *created = component.createWithInitialProperties(
        { { QStringLiteral("layoutModel"), QVariant::fromValue(m_model.get()) } });
    // On failure the message carries the engine's errors, such as a module that could not be
    // imported.
    QVERIFY2(created, qPrintable(component.errorString()));
    // The unique_ptr takes ownership. qobject_cast yields null if the root object is not a window,
    // and the next check catches that.
    m_window.reset(qobject_cast<QQuickWindow *>(created));
    QVERIFY(m_window);
    // Key clicks sent before the window is exposed may not reach it.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

frame::CommandPaletteModel *PaletteTest::paletteModel() const
{
    QQuickItem *palette = find(QStringLiteral("commandPalette"));
    // The model is an object named "paletteModel" that is a child of the "commandPalette" item.
    return palette ? palette->findChild<frame::CommandPaletteModel *>(QStringLiteral("paletteModel"))
                   : nullptr;
}

// Opens the palette with its key and waits until the field has the keyboard and the documents are in.
void PaletteTest::openPalette()
{
    // The layout is built only on the first call, so screenshots can reopen the palette in the
    // same window on its second pass through the loop.
    if (!m_window)
        showLayout();
    QTest::keyClick(m_window.get(), Qt::Key_K, Qt::ControlModifier);
    QTRY_VERIFY(paletteModel());
    // The palette waits for the index's documents; results read before then would lack them.
    QTRY_VERIFY(!paletteModel()->isWaitingForIndex());
    // typeText sends keys to the window, so the query field must hold focus for the text to land
    // in it.
    QTRY_VERIFY(find(QStringLiteral("paletteQuery"))->hasActiveFocus());
}

// hasMatchSet tells "no match set" (std::nullopt) apart from "an empty match set", which the rows
// show behave differently.
void PaletteTest::filtering_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("hasMatchSet");
    QTest::addColumn<QStringList>("matchSet");
    QTest::addColumn<QStringList>("expected");

    const QStringList none;
    QTest::newRow("empty query keeps all")
        << "" << false << none << QStringList { "t1", "t2", "p1", "p2", "d1", "d2", "h1" };
    // With a blank query the match set is ignored: d2 is kept even though the set holds only d1.
    QTest::newRow("blank query keeps all")
        << "   " << true << QStringList { "d1" } << QStringList { "t1", "t2", "p1", "p2", "d1", "d2", "h1" };
    // Trimmed and compared without regard to case, "  LAUNCH " matches the labels of t1, p1 and
    // d2. With no match set, documents are matched on their labels like any other item.
    QTest::newRow("label, any case, trimmed")
        << "  LAUNCH " << false << none << QStringList { "t1", "p1", "d2" };
    QTest::newRow("sublabel") << "press" << false << none << QStringList { "t2" };
    // The whole query is looked for as one substring, and "neb clo" does not occur in "nebula
    // clouds", so neither p1 nor d1 is kept.
    QTest::newRow("description is a plain substring") << "neb clo" << false << none << QStringList {};
    // Once a set is given, documents follow it alone: d1 is kept though its label lacks "launch",
    // and d2 is dropped though its label has it.
    QTest::newRow("documents by match set only")
        << "launch" << true << QStringList { "d1" } << QStringList { "t1", "p1", "d1" };
    QTest::newRow("empty match set hides documents")
        << "launch" << true << none << QStringList { "t1", "p1" };
    // "ada@" occurs only in h1's sublabel.
    QTest::newRow("e-mail address") << "ada@" << false << none << QStringList { "h1" };
    QTest::newRow("nothing") << "zzz" << false << none << QStringList {};
}

void PaletteTest::filtering()
{
    QFETCH(QString, query);
    QFETCH(bool, hasMatchSet);
    QFETCH(QStringList, matchSet);
    QFETCH(QStringList, expected);
    const QList<PaletteItem> items {
        item("t1", PaletteKind::Task, "Launch checklist"),
        item("t2", PaletteKind::Task, "Book venue", "Press tour"),
        item("p1", PaletteKind::Project, "Q3 Launch", "nebula clouds"),
        item("p2", PaletteKind::Project, "Website"),
        item("d1", PaletteKind::Doc, "Brief", "nebula clouds"),
        item("d2", PaletteKind::Doc, "Launch memo"),
        item("h1", PaletteKind::Human, "Ada", "ada@example.com"),
    };
    std::optional<QSet<QString>> set;
    if (hasMatchSet)
        set = QSet<QString>(matchSet.begin(), matchSet.end());
    // The stateless function is checked first; the loop below checks that the incremental
    // PaletteFilter agrees with it.
    QCOMPARE(idsOf(frame::filterPaletteItems(items, query, set)), expected);

    // Typed a key at a time, after a query it extends or replaces, the answer is the same.
    for (const QString &before :
        { QString(), query.left(query.size() - 1), QStringLiteral("zzz"), QStringLiteral("a") }) {
        frame::PaletteFilter filter;
        filter.setItems(items);
        filter.apply(before, std::nullopt);
        QStringList ids;
        // apply returns indexes into the items passed to setItems, which are mapped back to ids
        // here.
        for (const qsizetype i : filter.apply(query, set))
            ids << items[i].id;
        QCOMPARE(ids, expected);
    }
}

void PaletteTest::itemsFromStores()
{
    // Kinds in group order, store order within a kind, personal tasks left out; the documents are
    // whatever the caller loaded.
    model::VaultDoc doc;
    doc.filePath = QStringLiteral("/v/Acme Corp/Docs/a.md");
    doc.title = QStringLiteral("A");
    // The documents come only from the list passed in, and a document's id is its file path.
    const QList<PaletteItem> items = frame::buildPaletteItems(*m_stores, { doc });
    QCOMPARE(idsOf(items),
        QStringList({ "task-1", "task-2", "proj-1", "proj-2", "run-1", "tmpl-1", doc.filePath, "area-1",
            "copywriter", "u-1" }));
    QCOMPARE(items[0].sublabel, QStringLiteral("Launch plan")); // the task's run
    QCOMPARE(items[4].sublabel, QStringLiteral("Q3 Launch")); // the run's project
    QCOMPARE(items[8].sublabel, QStringLiteral("Copywriter"));
    QCOMPARE(items[9].sublabel, QStringLiteral("ada@example.com"));
    QCOMPARE(items[0].page().kind, PageKind::Task);
    QCOMPARE(items[4].page().kind, PageKind::FlowRun);
    QCOMPARE(items[4].page().runId, QStringLiteral("run-1"));
    QCOMPARE(items[5].page().kind, PageKind::FlowTemplate);
    QCOMPARE(items[6].page().kind, PageKind::Doc);
    QCOMPARE(items[6].page().filePath, doc.filePath);
    // Agents and humans are told apart on the page by teammateType.
    QCOMPARE(items[8].page().teammateType, QStringLiteral("agent"));
    QCOMPARE(items[9].page().teammateType, QStringLiteral("human"));
}

void PaletteTest::shortcutFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("emptyText");
    // Matching the group title "editor" keeps all 16 rows of that group. emptyText stays empty
    // while any row is left.
    QTest::newRow("group title keeps the whole group")
        << "editor"
        << QStringList { "Bold", "Italic", "Underline", "Strikethrough", "Inline code", "Heading 1",
               "Heading 2", "Heading 3", "Bullet list", "Numbered list", "To-do list", "Blockquote",
               "Code block", "Wikilink", "Undo", "Redo" }
        << "";
    QTest::newRow("label, any case, trimmed") << " HEADING 2 " << QStringList { "Heading 2" } << "";
    // "task" is found among row labels from every group, and only "New task" contains it.
    QTest::newRow("label across groups") << "task" << QStringList { "New task" } << "";
    // The empty text quotes the filter between curly quotation marks.
    QTest::newRow("nothing left") << "zzz" << QStringList {} << "No shortcuts match \u201Czzz\u201D";
}

void PaletteTest::shortcutFilter()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, labels);
    QFETCH(QString, emptyText);
    // Words labels spell keys out ("Ctrl", "Shift"), while Mac labels use symbols.
    frame::ShortcutSheetModel sheet(frame::KeyLabels::Words);
    sheet.setFilter(filter);
    QStringList shown;
    for (const frame::ShortcutRow &row : sheet.rows())
        shown << row.label;
    QCOMPARE(shown, labels);
    QCOMPARE(sheet.emptyText(), emptyText);
}

void PaletteTest::shortcutLabelsPerPlatform()
{
    // The same bindings named as each platform names its keys; no row promises a key that
    // nothing is bound to ("Go back"), and the bound ⌘⇧O and ⌘⇧B are listed.
    const auto keysOf = [](frame::KeyLabels labels, const QString &label) {
        for (const frame::ShortcutRow &row : frame::shortcutTable(labels)) {
            if (row.label == label)
                return row.keys;
        }
        return QStringList { QStringLiteral("missing") };
    };
    QCOMPARE(keysOf(frame::KeyLabels::Mac, "Command palette"), QStringList({ "⌘", "K" }));
    QCOMPARE(keysOf(frame::KeyLabels::Words, "Command palette"), QStringList({ "Ctrl", "K" }));
    QCOMPARE(keysOf(frame::KeyLabels::Mac, "Redo"), QStringList({ "⌘", "⇧", "Z" }));
    QCOMPARE(keysOf(frame::KeyLabels::Words, "Redo"), QStringList({ "Ctrl", "Shift", "Z" }));
    QCOMPARE(keysOf(frame::KeyLabels::Words, "Overview"), QStringList({ "Ctrl", "Shift", "O" }));
    QCOMPARE(keysOf(frame::KeyLabels::Words, "Business context"), QStringList({ "Ctrl", "Shift", "B" }));
    QCOMPARE(keysOf(frame::KeyLabels::Words, "Go back"), QStringList { "missing" });
    // This row lists typed characters rather than a modifier chord, so its keys are the same as
    // the Mac list would be.
    QCOMPARE(keysOf(frame::KeyLabels::Words, "Heading 1"), QStringList({ "#", "Space" }));
}

void PaletteTest::sublabelFindsTaskOfRun()
{
    openPalette();
    // The empty-state label is hidden while the unfiltered list has results.
    QCOMPARE(find(QStringLiteral("paletteEmpty"))->isVisible(), false);
    typeText(m_window.get(), QStringLiteral("launch"));
    // Typing can start a new index search, so the test waits for it before reading results.
    QTRY_VERIFY(!paletteModel()->isWaitingForIndex());
    // Both tasks of the run "Launch plan" through their sublabel, the project, and the run itself;
    // not the personal task whose title says "Launch".
    QCOMPARE(resultIds(), QStringList({ "task-1", "task-2", "proj-1", "run-1" }));
    // The count is singular for one result, as documentsThroughTheIndex shows with "1 result".
    QCOMPARE(find(QStringLiteral("paletteCount"))->property("text").toString(), QStringLiteral("4 results"));
}

void PaletteTest::documentsThroughTheIndex()
{
    openPalette();
    const QString brief = m_vaultPath + QStringLiteral("/Acme Corp/Docs/brief.md");
    // The active workspace's documents only, most recently updated first.
    QStringList docs;
    // With an empty query the results hold every active-workspace document, and their ids are file
    // paths, so fileName gives names such as "notes.md".
    for (const PaletteItem &i : paletteModel()->results()) {
        if (i.kind == PaletteKind::Doc)
            docs << QFileInfo(i.id).fileName();
    }
    QCOMPARE(docs, QStringList({ "notes.md", "brief.md", "empty.md" }));

    // The body matches the words as prefixes; the project's description holds "nebula clouds"
    // but not the typed text as a substring.
    typeText(m_window.get(), QStringLiteral("neb clo"));
    QTRY_VERIFY(!paletteModel()->isWaitingForIndex());
    // Only brief.md has words beginning "neb" and "clo"; beta.md also has "Nebula" but sits in the
    // inactive workspace.
    QCOMPARE(resultIds(), QStringList { brief });
    QCOMPARE(find(QStringLiteral("paletteCount"))->property("text").toString(), QStringLiteral("1 result"));
}

void PaletteTest::closedIndexShowsNoDocuments()
{
    // The index is closed before the palette opens, so the palette has no documents to show at
    // all.
    m_session->closeIndex();
    openPalette();
    for (const PaletteItem &i : paletteModel()->results())
        QVERIFY2(i.kind != PaletteKind::Doc, qPrintable(i.id));
    typeText(m_window.get(), QStringLiteral("brief"));
    QTRY_VERIFY(!paletteModel()->isWaitingForIndex());
    // "brief" occurs in no label of the stores' items, so with no documents nothing is left.
    QCOMPARE(paletteModel()->count(), 0);
    QCOMPARE(find(QStringLiteral("paletteEmpty"))->property("text").toString(),
        QStringLiteral("No results for \u201Cbrief\u201D"));
}

void PaletteTest::keys()
{
    openPalette();
    typeText(m_window.get(), QStringLiteral("launch"));
    QTRY_VERIFY(!paletteModel()->isWaitingForIndex());
    QCOMPARE(paletteModel()->count(), 4);
    // Up at the first result stays at 0 rather than wrapping round.
    QTest::keyClick(m_window.get(), Qt::Key_Up);
    QCOMPARE(paletteModel()->activeIndex(), 0);
    // Six Downs from 0 with 4 results would reach 6, but the position stops at the last index, 3.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(m_window.get(), Qt::Key_Down);
    QCOMPARE(paletteModel()->activeIndex(), 3); // the last result stays active
    // Typing starts again at the first result, and fewer results pull the position in.
    QTest::keyClick(m_window.get(), Qt::Key_Space);
    QTest::keyClick(m_window.get(), Qt::Key_P);
    QCOMPARE(paletteModel()->activeIndex(), 0);

    // Enter with nothing to open does nothing.
    typeText(m_window.get(), QStringLiteral("zzz"));
    QTRY_COMPARE(paletteModel()->count(), 0);
    QTest::keyClick(m_window.get(), Qt::Key_Return);
    QVERIFY(m_model->overlays()->paletteOpen());
    // The reset layout starts on the dashboard, and an Enter with no results leaves it there.
    QCOMPARE(m_model->navigation()->kind(), PageKind::Dashboard);

    // Clear empties the query; Enter opens the active result and closes the palette.
    QVERIFY(clickItem(m_window.get(), find(QStringLiteral("paletteClear"))));
    QCOMPARE(paletteModel()->query(), QString());
    // Only the template "Weekly review" contains "weekly".
    typeText(m_window.get(), QStringLiteral("weekly"));
    QTRY_COMPARE(paletteModel()->count(), 1);
    QTest::keyClick(m_window.get(), Qt::Key_Return);
    QTRY_VERIFY(!m_model->overlays()->paletteOpen());
    QCOMPARE(m_model->navigation()->kind(), PageKind::FlowTemplate);
    QCOMPARE(m_model->navigation()->currentPage().templateId, QStringLiteral("tmpl-1"));

    // A fresh opening forgets the query; Escape closes it.
    openPalette();
    QCOMPARE(paletteModel()->query(), QString());
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    QTRY_VERIFY(!m_model->overlays()->paletteOpen());
}

void PaletteTest::rebuildsWhenStoreChanges()
{
    openPalette();
    typeText(m_window.get(), QStringLiteral("venue"));
    // Only task-2's title contains "venue" before the rename.
    QTRY_COMPARE(resultIds(), QStringList { "task-2" });
    stores::TaskChanges rename;
    rename.title = QStringLiteral("Find a venue");
    m_stores->tasks().updateTask(QStringLiteral("task-1"), rename);
    // Compared at once rather than polled, so the results must be rebuilt synchronously when the
    // store changes. Store order puts task-1 before task-2.
    QCOMPARE(resultIds(), QStringList({ "task-1", "task-2" }));

    // Renamed again, the results keep their places; the row on screen still shows the new title.
    rename.title = QStringLiteral("Find a venue downtown");
    m_stores->tasks().updateTask(QStringLiteral("task-1"), rename);
    QCOMPARE(resultIds(), QStringList({ "task-1", "task-2" }));
    QQuickItem *list = find(QStringLiteral("paletteResults"));
    QVERIFY(list);
    QStringList shown;
    // A lambda cannot name itself, so it receives itself as a parameter in order to recurse
    // through the list's items. The label is read from the row's parent item.
    const auto collect = [&shown](QQuickItem *item, const auto &self) -> void {
        if (item->objectName() == QLatin1String("paletteRow"))
            shown << item->parentItem()->property("markedLabel").toString();
        for (QQuickItem *child : item->childItems())
            self(child, self);
    };
    collect(list, collect);
    // Exactly one row with "downtown" shows that the delegate took the second title while keeping
    // its place.
    QVERIFY2(shown.filter(QStringLiteral("downtown")).size() == 1, qPrintable(shown.join(u'|')));
}

void PaletteTest::sheetFiltersAndCloses()
{
    showLayout();
    // Ctrl+/ opens the shortcut sheet, which puts focus in its filter field.
    QTest::keyClick(m_window.get(), Qt::Key_Slash, Qt::ControlModifier);
    QTRY_VERIFY(find(QStringLiteral("sheetFilter")) && find(QStringLiteral("sheetFilter"))->hasActiveFocus());
    typeText(m_window.get(), QStringLiteral("zzz"));
    QQuickItem *empty = find(QStringLiteral("sheetEmpty"));
    QTRY_VERIFY(empty->isVisible());
    QCOMPARE(empty->property("text").toString(), QStringLiteral("No shortcuts match \u201Czzz\u201D"));
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    QTRY_VERIFY(!m_model->overlays()->shortcutSheetOpen());

    // Opened again it starts with an empty filter; a press on the backdrop closes it.
    QTest::keyClick(m_window.get(), Qt::Key_Slash, Qt::ControlModifier);
    QTRY_VERIFY(find(QStringLiteral("sheetFilter")));
    QCOMPARE(find(QStringLiteral("sheetFilter"))->property("text").toString(), QString());
    // The point lies near the left edge, half-way down the 800-pixel window, which the test treats
    // as being on the backdrop outside the sheet's panel.
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(20, 400));
    QTRY_VERIFY(!m_model->overlays()->shortcutSheetOpen());
}

void PaletteTest::screenshots()
{
    // The window and the index persist across both passes; only the theme preference changes
    // between them.
    for (const char *theme : { "light", "dark" }) {
        m_theme->setPreference(QLatin1String(theme));
        openPalette();
        typeText(m_window.get(), QStringLiteral("la"));
        QTRY_VERIFY(!paletteModel()->isWaitingForIndex());
        // Waiting for the index is not enough for the grab; the short wait lets the scene render
        // before the picture is taken.
        QTest::qWait(100);
        QVERIFY(m_window->grabWindow().save(
            QStringLiteral(TW_SCREENSHOT_DIR "/palette-%1.png").arg(QLatin1String(theme))));
        // Each overlay is closed before the next one opens, so the second pass starts with none
        // open.
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!m_model->overlays()->paletteOpen());

        QTest::keyClick(m_window.get(), Qt::Key_Slash, Qt::ControlModifier);
        QTRY_VERIFY(find(QStringLiteral("sheetRows")));
        QTest::qWait(100);
        QVERIFY(m_window->grabWindow().save(
            QStringLiteral(TW_SCREENSHOT_DIR "/shortcuts-%1.png").arg(QLatin1String(theme))));
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!m_model->overlays()->shortcutSheetOpen());
    }
}

// QTEST_MAIN creates a GUI application object, which the windows need; the start-up tests can run
// without one.
QTEST_MAIN(PaletteTest)
#include "tst_palette.moc"
