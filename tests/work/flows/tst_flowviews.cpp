// The flow surfaces offscreen over real stores and a real vault, driven by clicks and keys: the
// templates list, the template page (tags, steps added, edited, moved, removed, another flow
// imported), starting a run from a project through the harness of run card and "Add Flow"
// dialog, the run board, and the doc view with two outputs and its outline. Bad input: unknown
// ids and a template whose steps wait for each other.
#include "QmlItems.h"
#include "StoreFixture.h"

#include "host/SystemAppearance.h"
#include "ui/Theme.h"
#include "ui/UiSetup.h"
#include "work/flows/RunStarter.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

// Links the statically built QML modules into the test binary so the engine can resolve the
// imports used by both inline QML roots; without these, loading either window would fail at its
// import lines.
Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_StoresPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Work_TasksPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Work_FlowsPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Cloud_VoicePlugin)

using namespace tw;
using namespace tw::test;

namespace {

// One page of the flows module as the layout loads it (stores and params as initial
// properties, the header's view pushed in), inside a scrolling view as the layout's page area.
// What the page asks of the layout is recorded.
const char *windowQml = R"(
import QtQuick
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Work.Flows

Window {
    id: window
    required property Stores stores
    required property var params
    required property string pageName
    property string headerView: "board"
    property var requests: []
    color: Theme.background
    width: 1280; height: 900
    visible: true
    Flickable {
        anchors.fill: parent
        contentHeight: host.height
        Loader {
            id: host
            width: parent.width
            height: item ? Math.max(item.implicitHeight, 900) : 0
            focus: true
            Component.onCompleted: setSource("qrc:/Tarnwick/Work/Flows/" + window.pageName + ".qml",
                                             { "stores": window.stores, "params": window.params })
        }
    }
    Binding {
        target: host.item
        property: "headerView"
        value: window.headerView
        when: host.item !== null && host.item.hasOwnProperty("headerView")
    }
    Connections {
        target: host.item
        ignoreUnknownSignals: true
        function onNavigateRequested(kind, params) { window.requests.push(kind + " " + JSON.stringify(params)) }
        function onNewTaskRequested(presets) { window.requests.push("new " + JSON.stringify(presets)) }
        function onHeaderViewRequested(view) { window.headerView = view }
    }
}
)";

// The harness a project page will become: the project's run cards and its "Add Flow" dialog.
const char *harnessQml = R"(
import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Work.Flows

Window {
    id: window
    required property Stores stores
    property var opened: []
    color: Theme.background
    width: 900; height: 700
    visible: true
    RunListModel { id: runs; store: window.stores.runs; projectId: "proj-1" }
    ColumnLayout {
        x: 20; y: 20; width: 360
        ActionButton { objectName: "openAddFlow"; text: "Add Flow"; onClicked: dialog.open() }
        Repeater {
            model: runs
            delegate: RunCard {
                required property string id
                Layout.fillWidth: true
                stores: window.stores
                runId: id
                onOpenRequested: window.opened.push(id)
            }
        }
    }
    AddFlowDialog {
        id: dialog
        stores: window.stores
        projectId: "proj-1"
    }
}
)";

// Builds a template step with only id, title, order and dependencies set, leaving every other
// field at TemplateTask's defaults; for example step("a", "A", 0, { "b" }) is the first step and
// waits for the step with id "b".
model::TemplateTask step(const QString &id, const QString &title, int order, const QStringList &deps = {})
{
    model::TemplateTask t;
    t.id = id;
    t.title = title;
    t.order = order;
    t.dependsOn = deps;
    return t;
}

// Returns the titles in display order, so the checks do not depend on how the store arranges tasks
// in its list. It sorts a copy, leaving the template as it is, and stable_sort keeps steps with
// equal order in their stored sequence.
QStringList titlesByOrder(const model::FlowTemplate &t)
{
    QList<model::TemplateTask> steps = t.tasks;
    std::stable_sort(
        steps.begin(), steps.end(), [](const auto &a, const auto &b) { return a.order < b.order; });
    QStringList out;
    for (const auto &s : steps)
        out << s.title;
    return out;
}

} // namespace

// The engine and theme are built once for the whole run, while each test slot gets fresh stores
// from init and at most one window at a time, which the lookup and click helpers below all search.
class tst_flowviews : public QObject {
    Q_OBJECT

private:
    host::Preferences m_preferences;
    host::SystemAppearance m_appearance;
    // Owned here and installed into the engine, so QML's Theme follows it; shoot switches its
    // preference to capture both looks.
    std::unique_ptr<ui::Theme> m_theme;
    std::unique_ptr<QQmlEngine> m_engine;
    // Recreated in init and dropped in cleanup, so stores() is only valid inside a test slot.
    std::unique_ptr<StoreFixture> m_fixture;
    // Destroyed before the fixture in cleanup, because the window's QML holds a pointer to the
    // fixture's stores.
    std::unique_ptr<QQuickWindow> m_window;

    Stores &stores() { return *m_fixture->stores; }
    // Searches only visible items from the window's root, so a hidden item counts as absent;
    // badInput and the list-view check rely on this.
    QQuickItem *item(const QString &name) { return findVisibleItem(m_window->contentItem(), name); }
    // Reads the log kept by windowQml's Connections, one "kind JSON" string per navigation or
    // new-task request; the harness window has no such property.
    QStringList requests() { return m_window->property("requests").toStringList(); }

    // Forces a repaint and waits for at least one swapped frame, so bindings and layout are
    // applied before an item is clicked or grabbed. On timeout QTRY_VERIFY fails the running test
    // and returns from this helper.
    void settle()
    {
        QSignalSpy frames(m_window.get(), &QQuickWindow::frameSwapped);
        m_window->update();
        QTRY_VERIFY(frames.count() > 0);
    }

    // Returns false instead of failing, so the caller's QVERIFY reports the step that went wrong.
    // The item is looked up again after settle, because a frame can replace or move it.
    bool press(const QString &name)
    {
        if (!QTest::qWaitFor([&] { return item(name) != nullptr; }))
            return false;
        settle();
        return clickItem(m_window.get(), item(name));
    }

    // Clicks the visible item `name` inside the visible item `scope`.
    bool pressIn(const QString &scope, const QString &name)
    {
        // Both the scope and the item inside it must be visible before the click. Searching inside
        // the scope tells apart buttons such as "editStep" that appear once in every step row.
        if (!QTest::qWaitFor([&] { return item(scope) && findVisibleItem(item(scope), name); }))
            return false;
        settle();
        return clickItem(m_window.get(), findVisibleItem(item(scope), name));
    }

    // Replaces any previous window first, so lookups never find items left over from an earlier
    // page. The stores are added to every property map because both QML roots declare them as
    // required.
    void showWindow(const char *qml, const QVariantMap &properties)
    {
        m_window.reset();
        QQmlComponent component(m_engine.get());
        // The qrc URL serves as the component's base location, against which the QML resolves
        // relative references and reports errors.
        component.setData(qml, QUrl(QStringLiteral("qrc:/tests/FlowViewsWindow.qml")));
        QVariantMap all = properties;
        all.insert(QStringLiteral("stores"), QVariant::fromValue(&stores()));
        QObject *created = component.createWithInitialProperties(all);
        // A failure here returns from this helper and marks the test failed; the error string
        // names the QML problem.
        QVERIFY2(created, qPrintable(component.errorString()));
        m_window.reset(qobject_cast<QQuickWindow *>(created));
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // Loads the page file of that name from the flows module's resources, with params passed as
    // the page's initial property.
    void show(const QString &pageName, const QVariantMap &params)
    {
        showWindow(windowQml, { { "params", params }, { "pageName", pageName } });
    }

    // Both themes of the window, for a person to compare with the design.
    void shoot(const QString &name)
    {
        // TW_SCREENSHOT_DIR is set by the build; the folder is created on demand.
        QDir().mkpath(QStringLiteral(TW_SCREENSHOT_DIR));
        // Each theme gets its own frame before the grab, so the image shows the new colours and
        // not the previous theme's.
        for (const QString &theme : { QStringLiteral("light"), QStringLiteral("dark") }) {
            m_theme->setPreference(theme);
            settle();
            QVERIFY(
                m_window->grabWindow().save(QStringLiteral(TW_SCREENSHOT_DIR "/%1-%2.png").arg(name, theme)));
        }
        // Goes back to light, so later steps and screenshots in the same test start from the same
        // theme.
        m_theme->setPreference(QStringLiteral("light"));
    }

    // Adds through the template store, so open pages and the vault writer both see the new
    // template. The fixed timestamps keep the written file the same on every run, and "ws-1"
    // matches the workspace seeded in init.
    void addTemplate(const QString &id, const QString &name, const QList<model::TemplateTask> &steps)
    {
        model::FlowTemplate t;
        t.id = id;
        t.workspaceId = QStringLiteral("ws-1");
        t.name = name;
        t.tasks = steps;
        t.createdAt = t.updatedAt = QStringLiteral("2026-12-01T00:00:00.000Z");
        stores().templates().addTemplate(t);
    }

private slots:
    void initTestCase()
    {
        // The Preferences and SystemAppearance members must outlive the theme, which is built over
        // them and kept until the test object goes.
        m_theme = std::make_unique<ui::Theme>(&m_preferences, &m_appearance);
        m_theme->setPreference(QStringLiteral("light"));
        m_engine = std::make_unique<QQmlEngine>();
        ui::installUi(*m_engine, m_theme.get());
    }

    void init()
    {
        // A fresh fixture for each test; its clock starts at the given time, so ids and timestamps
        // made from it repeat across runs.
        m_fixture = std::make_unique<StoreFixture>(
            true, QDateTime(QDate(2026, 12, 16), QTime(10, 0)).toMSecsSinceEpoch());
        model::Workspace ws;
        ws.id = "ws-1";
        ws.name = "Acme";
        stores().workspaces().setWorkspaces({ ws });
        // Two members, both offered in the step form's person picker; the row for a person shows
        // their name and email.
        stores().workspaces().setMembers({},
            { { "u-me", "Robin Vale", "robin@acme.test", {} }, { "u-sam", "Sam Lee", "sam@acme.test", {} } });
        stores().workspaces().setSignedInUserId("u-me");
        model::Area ops;
        ops.id = "area-ops";
        ops.workspaceId = "ws-1";
        ops.name = "Operations";
        model::Area growth;
        growth.id = "area-growth";
        growth.workspaceId = "ws-1";
        growth.name = "Growth";
        // Only one area has a colour, so the area chips are drawn both with and without one.
        growth.color = "amber";
        model::Project project;
        project.id = "proj-1";
        project.workspaceId = "ws-1";
        project.name = "Launch";
        // The project belongs to both areas, which is why both area chips exist on the template
        // page and in the Add Flow dialog.
        project.areaIds = { "area-ops", "area-growth" };
        stores().projects().setAreas({ ops, growth });
        stores().projects().setProjects({ project });
        model::Agent nova;
        nova.id = "nova";
        nova.name = "Nova";
        nova.role = "Content Writer";
        stores().agents().setAgents({ nova });
        // A catalog entry whose slug matches the agent's id and carries the copywriting skill,
        // which the skill picker offers once that agent is chosen.
        model::CatalogAgent catalog;
        catalog.id = "backend-nova";
        catalog.slug = "nova";
        catalog.name = "Nova";
        catalog.role = "Content Writer";
        catalog.skills = { { "copywriting", "Copywriting", "Writes copy", {}, {} } };
        stores().agents().setPublicAgents({ catalog });
    }

    void cleanup()
    {
        // Window first, then fixture, for the same reason as the declaration order of the members.
        m_window.reset();
        m_fixture.reset();
    }

    void templatesList()
    {
        // Starts with no templates, so the summary reads the zero count.
        show("FlowTemplatesPage", {});
        QTRY_VERIFY(item("templatesSummary"));
        QCOMPARE(
            item("templatesSummary")->property("text").toString(), QStringLiteral("0 reusable templates"));
        // "New Flow" creates a template in the signed-in workspace and asks to open it, so exactly
        // one navigation request is recorded, carrying the new id.
        QVERIFY(press("newTemplate"));
        QCOMPARE(stores().templates().templates().size(), 1);
        const model::FlowTemplate created = stores().templates().templates().first();
        QCOMPARE(created.name, QStringLiteral("New Flow"));
        QCOMPARE(created.workspaceId, QStringLiteral("ws-1"));
        QCOMPARE(requests(),
            QStringList { QStringLiteral("workflow-template {\"templateId\":\"%1\"}").arg(created.id) });

        addTemplate("tmpl-blog", "Blog", { step("s1", "Draft", 0), step("s2", "Publish", 1) });
        // Two, because the "New Flow" template made above is still in the store.
        QTRY_COMPARE(
            item("templatesSummary")->property("text").toString(), QStringLiteral("2 reusable templates"));
        QTRY_VERIFY(item("templateCard-tmpl-blog"));
        QCOMPARE(
            findVisibleItem(item("templateCard-tmpl-blog"), "templateCounts")->property("text").toString(),
            QStringLiteral("2 tasks · 0 runs"));
        // The fixture's settle waits for pending vault writes; the file name comes from the
        // lower-cased template name, "Blog" giving blog.md in the workspace's Flows folder.
        QVERIFY(m_fixture->settle());
        const QString file = m_fixture->vaultPath + "/acme/Flows/blog.md";
        QVERIFY(QFile::exists(file));
        shoot("flows-templates");

        // Deleting asks for confirmation first; the store drops the template at once, and the file
        // is gone after the next settle.
        QVERIFY(press("deleteTemplate-tmpl-blog"));
        QTRY_VERIFY(item("confirmDelete"));
        QVERIFY(press("confirmDelete"));
        QVERIFY(!stores().templates().findById("tmpl-blog"));
        QVERIFY(m_fixture->settle());
        QVERIFY(!QFile::exists(file));
    }

    void templatePage()
    {
        // With no steps, the page shows the "addFirstStep" prompt.
        addTemplate("tmpl-blog", "Blog", {});
        addTemplate("tmpl-research", "Research", { step("r1", "Collect", 0), step("r2", "Summarise", 1) });
        show("FlowTemplatePage", { { "templateId", "tmpl-blog" } });
        QTRY_VERIFY(item("addFirstStep"));

        // Tags: Enter adds a normalised tag, Backspace in the empty field removes the last one.
        QVERIFY(press("tagField"));
        // "Big Launch" is saved as "big-launch". Then "q3" is added, and Backspace in the
        // now-empty field removes it, so exactly one tag remains.
        typeText(m_window.get(), "Big Launch");
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        typeText(m_window.get(), "q3");
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTest::keyClick(m_window.get(), Qt::Key_Backspace);
        QVERIFY(press("areaChip-area-growth"));
        // Tags and area only reach the store on save, which is why the checks come after it.
        QVERIFY(press("saveTemplate"));
        // The checks further down read the template again through this same pointer after each
        // save.
        const model::FlowTemplate *t = stores().templates().findById("tmpl-blog");
        QCOMPARE(t->tags, QStringList { "big-launch" });
        QCOMPARE(t->areaId, std::optional<QString>("area-growth"));

        // A step for the agent with its skill, then one for a person.
        QVERIFY(press("addStep"));
        QTRY_VERIFY(item("stepTitle"));
        // Keys go to the focused title field that the step form opens with.
        typeText(m_window.get(), "Draft");
        QVERIFY(press("assignee-agent"));
        QVERIFY(press("agentSelect-button"));
        QVERIFY(press("choice-nova"));
        // The agent button shows the agent's name and role joined by a dash.
        QTRY_COMPARE(
            item("agentSelect-button")->property("text").toString(), QStringLiteral("Nova — Content Writer"));
        QVERIFY(press("skillSelect-button"));
        QVERIFY(press("choice-copywriting"));
        QVERIFY(press("saveStep"));
        QCOMPARE(t->tasks.size(), 1);
        QCOMPARE(t->tasks[0].agentId, std::optional<QString>("nova"));
        QCOMPARE(t->tasks[0].skillId, std::optional<QString>("copywriting"));
        // The first step added gets order 0; the next gets 1.
        QCOMPARE(t->tasks[0].order, 0);
        // Moves the pinned clock on by one millisecond, so the second step is made at a later time
        // than the first.
        m_fixture->clock.pin(m_fixture->clock.nowMs() + 1);
        QVERIFY(press("addStep"));
        QTRY_VERIFY(item("stepTitle"));
        typeText(m_window.get(), "Review");
        QVERIFY(press("assignee-human"));
        QVERIFY(press("personSelect-button"));
        QVERIFY(press("choice-u-sam"));
        QVERIFY(press("saveStep"));
        QCOMPARE(titlesByOrder(*t), (QStringList { "Draft", "Review" }));
        QTRY_VERIFY(item("step-2"));
        // Rows are named by their 1-based position: step-1 holds order 0. An agent row shows agent
        // and skill, a person row shows name and email.
        QCOMPARE(findVisibleItem(item("step-1"), "stepAssignee")->property("text").toString(),
            QStringLiteral("Nova · Copywriting"));
        QCOMPARE(findVisibleItem(item("step-2"), "stepAssignee")->property("text").toString(),
            QStringLiteral("Sam Lee · sam@acme.test"));

        // Edit the first step's title; move it down; "Move up" on the first row is disabled.
        QVERIFY(pressIn("step-1", "editStep"));
        QTRY_VERIFY(item("stepTitle"));
        // The edit field keeps the existing text with the cursor at its end, so typing appends,
        // giving "Draft copy".
        typeText(m_window.get(), " copy");
        QVERIFY(press("saveStep"));
        QCOMPARE(titlesByOrder(*t), (QStringList { "Draft copy", "Review" }));
        // The first row cannot move up, so its button is disabled rather than doing nothing.
        QVERIFY(!findVisibleItem(item("step-1"), "moveUp")->isEnabled());
        QVERIFY(pressIn("step-1", "moveDown"));
        QCOMPARE(titlesByOrder(*t), (QStringList { "Review", "Draft copy" }));

        // Import another flow: every current step is an end step (the implicit chain).
        QVERIFY(press("importFlow"));
        // The import list shows each other template; confirming adds the highlighted one, the only
        // other template here.
        QTRY_VERIFY(item("import-tmpl-research"));
        QVERIFY(press("importConfirm"));
        // Imported steps are appended after the current ones, in their own order.
        QCOMPARE(titlesByOrder(*t), (QStringList { "Review", "Draft copy", "Collect", "Summarise" }));
        QTRY_VERIFY(item("step-4"));
        // The "After" label lists the 1-based positions of the steps that a step waits on.
        QCOMPARE(findVisibleItem(item("step-3"), "stepAfter")->property("text").toString(),
            QStringLiteral("After steps 1, 2"));
        shoot("flows-template");

        // Removing the second renumbers the rest.
        QVERIFY(pressIn("step-2", "removeStep"));
        // Removing the row at position 2 ("Draft copy") closes the gap, so the orders stay 0, 1,
        // 2. They are sorted before comparing because the store's list need not be in order.
        QCOMPARE(titlesByOrder(*t), (QStringList { "Review", "Collect", "Summarise" }));
        QList<int> orders;
        for (const auto &s : t->tasks)
            orders << s.order;
        std::sort(orders.begin(), orders.end());
        QCOMPARE(orders, (QList<int> { 0, 1, 2 }));
        QVERIFY(m_fixture->settle());
        // The vault file is rewritten after the edits, so the imported step's title appears in it.
        QVERIFY(readFile(m_fixture->vaultPath + "/acme/Flows/blog.md").contains("Summarise"));
    }

    // A project starts a run through the harness; its card follows the run.
    void startFromProject()
    {
        model::TemplateTask draft = step("s1", "Draft", 0);
        // Only Draft has an agent and skill; the other two steps keep the defaults.
        draft.assigneeType = model::AssigneeKind::Agent;
        draft.agentId = "nova";
        draft.skillId = "copywriting";
        addTemplate("tmpl-blog", "Blog", { draft, step("s2", "Review", 1), step("s3", "Publish", 2) });
        showWindow(harnessQml, {});
        QVERIFY(press("openAddFlow"));
        QTRY_VERIFY(item("template-tmpl-blog"));
        // Add stays disabled until a template is picked.
        QVERIFY(!item("addFlowButton")->isEnabled());
        QVERIFY(press("template-tmpl-blog"));
        // The dialog proposes "<project> - <template>" as the name.
        QCOMPARE(item("flowName")->property("text").toString(), QStringLiteral("Launch - Blog"));
        QVERIFY(press("areaChip-area-ops"));
        QVERIFY(press("addFlowButton"));
        QCOMPARE(stores().runs().runs().size(), 1);
        const model::FlowRun run = stores().runs().runs().first();
        QCOMPARE(run.name, QStringLiteral("Launch - Blog"));
        QCOMPARE(run.areaId, std::optional<QString>("area-ops"));
        // RunListModel for proj-1 picks up the new run, so the Repeater adds its card without a
        // reload.
        QTRY_VERIFY(item("runCard-" + run.id));
        QCOMPARE(findVisibleItem(item("runCard-" + run.id), "runCounts")->property("text").toString(),
            QStringLiteral("0/3"));
        QCOMPARE(findVisibleItem(item("runCard-" + run.id), "runFrom")->property("text").toString(),
            QStringLiteral("From: Blog"));
        QVERIFY(press("runCard-" + run.id));
        // Clicking the card emits openRequested, which the harness records by run id.
        QCOMPARE(m_window->property("opened").toStringList(), QStringList { run.id });
    }

    // The board: cards sit in their status columns and move when their buttons are pressed;
    // then the doc view with two outputs and the outline of their headings.
    void boardAndDoc()
    {
        addTemplate("tmpl-blog", "Blog",
            { step("s1", "Draft", 0), step("s2", "Review", 1), step("s3", "Publish", 2) });
        // Started directly, without the dialog; the arguments are template id, project id, name
        // and a final empty value.
        const auto runId = flows::startRun(stores(), { "tmpl-blog", "proj-1", "Launch - Blog", {} });
        QVERIFY(runId);
        const QStringList ids = stores().runs().findById(*runId)->taskIds;
        show("FlowRunPage", { { "runId", *runId } });
        // Reads the count label in a status column's header.
        const auto count = [&](const QString &status) {
            return item("columnCount-" + status)->property("text").toString();
        };
        QTRY_VERIFY(item("taskCard-" + ids[0]));
        // With no agent on Draft, the first task waits in pending, not in progress, and the two
        // later steps wait in backlog.
        QCOMPARE(count("pending"), QStringLiteral("1"));
        QCOMPARE(count("backlog"), QStringLiteral("2"));
        QVERIFY(item("nothingHere-review"));

        // Draft moves forward to in progress, then is completed; Review is released.
        QVERIFY(pressIn("taskCard-" + ids[0], "cardForward"));
        QTRY_COMPARE(stores().tasks().findById(ids[0])->status.text(), QStringLiteral("in_progress"));
        QTRY_COMPARE(count("in_progress"), QStringLiteral("1"));
        QVERIFY(pressIn("taskCard-" + ids[0], "cardForward"));
        QTRY_COMPARE(count("review"), QStringLiteral("1"));
        QVERIFY(pressIn("taskCard-" + ids[0], "cardForward"));
        QTRY_COMPARE(stores().tasks().findById(ids[0])->status.text(), QStringLiteral("completed"));
        // Completing Draft releases Review from backlog to pending, because Review waits only on
        // Draft.
        QCOMPARE(stores().tasks().findById(ids[1])->status.text(), QStringLiteral("pending"));
        QTRY_COMPARE(count("completed"), QStringLiteral("1"));
        QVERIFY(press("addTask-review"));
        // The column's add button asks the layout for a new task with that column as its default
        // status.
        QCOMPARE(requests().last(), QStringLiteral("new {\"defaultStatus\":\"review\"}"));
        shoot("flows-run-board");

        // Two outputs with headings: sections titled, the outline lists tasks and headings.
        stores::TaskChanges first;
        first.output = QStringLiteral("## Opening\n\nWhy we launch.\n\n### Audience\n\nWho reads it.");
        stores().tasks().updateTask(ids[0], first);
        stores::TaskChanges second;
        second.status = model::TaskStatus::Review;
        second.output = QStringLiteral("## Review notes\n\nTighten the intro.");
        stores().tasks().updateTask(ids[1], second);
        m_window->setProperty("headerView", "doc");
        QTRY_VERIFY(item("output-" + ids[0]));
        QVERIFY(item("output-" + ids[1]));
        // The stored output is exactly the text set, with the "none" fallback never used.
        QCOMPARE(stores().tasks().findById(ids[1])->output.value_or("none"), *second.output.value());
        QTRY_VERIFY(item("outline-task:" + ids[0]));
        QVERIFY(item("outline-task:" + ids[1]));
        QStringList outline;
        for (QQuickItem *entry : item("outline")->childItems())
            if (entry->objectName().startsWith("outline-") && entry->isVisible())
                outline << entry->property("text").toString() + "@"
                        + QString::number(entry->property("leftPadding").toInt());
        // Task entries sit at padding 0 and headings are indented 12 per level from "##": "##
        // Opening" gives 12 and "### Audience" gives 24.
        QCOMPARE(
            outline, (QStringList { "Draft@0", "Opening@12", "Audience@24", "Review@0", "Review notes@12" }));
        QVERIFY(press("outline-task:" + ids[1]));
        shoot("flows-run-doc");

        // Typing in an output writes it through the store and into the run's summary document.
        QVERIFY(m_fixture->settle());
        // The run's summary document is named from the project name and the run name: "Launch" and
        // "Launch - Blog" give launch-launch-blog.md.
        QTRY_VERIFY(QFile::exists(m_fixture->vaultPath + "/acme/Docs/launch-launch-blog.md"));
        QVERIFY(readFile(m_fixture->vaultPath + "/acme/Docs/launch-launch-blog.md")
                    .contains("Tighten the intro."));

        // The list view shows the non-empty groups only.
        m_window->setProperty("headerView", "list");
        QTRY_VERIFY(item("group-backlog"));
        // By now Draft is completed, Review is in review and Publish is in backlog, so the pending
        // group is empty and hidden.
        QVERIFY(!item("group-pending"));
    }

    void badInput()
    {
        // Unknown ids show a not-found state instead of an empty page.
        show("FlowTemplatePage", { { "templateId", "tmpl-missing" } });
        QTRY_VERIFY(item("templateNotFound"));
        show("FlowRunPage", { { "runId", "run-missing" } });
        QTRY_VERIFY(item("runNotFound"));
        // Steps waiting for each other, a step waiting for itself and for a step that is gone.
        addTemplate("tmpl-bad", "Bad",
            { step("a", "A", 0, { "b" }), step("b", "B", 1, { "a" }), step("c", "C", 2, { "c", "zz" }) });
        show("FlowTemplatePage", { { "templateId", "tmpl-bad" } });
        QTRY_VERIFY(item("step-3"));
        QCOMPARE(findVisibleItem(item("step-3"), "stepAfter")->property("text").toString(),
            QStringLiteral("After steps 3, ?"));
        QStringList shown;
        // Walks only visible subtrees, skipping a hidden item together with its children, and
        // collects any text that contains "wait".
        std::function<void(QQuickItem *)> collect = [&](QQuickItem *at) {
            if (!at->isVisible())
                return;
            if (at->property("text").toString().contains("wait"))
                shown << at->property("text").toString();
            for (QQuickItem *child : at->childItems())
                collect(child);
        };
        collect(m_window->contentItem());
        // The collected texts are printed on failure, to show what the page said instead.
        QVERIFY2(shown.contains("Steps 1, 2 wait for each other."), qPrintable(shown.join(" | ")));
        QVERIFY(shown.contains("Step 3 waits for itself."));
        QVERIFY(shown.contains("Step 3 waits for a step that does not exist."));
    }
};

// A full GUI application, because the tests create and show real windows.
QTEST_MAIN(tst_flowviews)
#include "tst_flowviews.moc"
