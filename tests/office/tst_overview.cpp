// The overview page offscreen over real stores and a real vault: lanes by project and by area
// with their columns and counts, the top bar's totals, collapsing, the cards' actions, the
// switch to the office and back, and the board in both themes against reference images.
#include "QmlItems.h"
#include "StoreFixture.h"

#include "host/SystemAppearance.h"
#include "ui/Theme.h"
#include "ui/UiSetup.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

// Each module is linked in as a static plugin, and this macro registers it so the engine can
// resolve the Tarnwick imports used by the window QML and by the page it loads.
Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_StoresPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Work_TasksPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_OfficePlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Cloud_VoicePlugin)

using namespace tw;
using namespace tw::test;

namespace {

// The page as the layout loads it; what it asks of the layout is recorded.
const char *windowQml = R"(
import QtQuick
import Tarnwick.Ui
import Tarnwick.Stores

Window {
    id: window
    required property Stores stores
    property var requests: []
    width: 1500; height: 1000
    color: Theme.background
    visible: true
    Flickable {
        anchors.fill: parent
        contentHeight: host.item ? host.item.implicitHeight : 0
        Loader {
            id: host
            width: parent.width
            Component.onCompleted: setSource("qrc:/Tarnwick/Office/OverviewPage.qml",
                                             { "stores": window.stores, "params": {} })
        }
    }
    Connections {
        target: host.item
        function onNavigateRequested(kind, params) { window.requests.push(kind + " " + JSON.stringify(params)) }
    }
}
)";

// Builds a task with one fixed timestamp for both creation and update, so nothing the page shows
// depends on the clock. The status text goes through TaskStatus::fromText, so callers pass
// spellings such as "in_progress". The personal task below passes an empty run id.
model::Task task(const QString &id, const QString &runId, const QString &status, const QString &title)
{
    model::Task t;
    t.id = id;
    t.workflowRunId = runId;
    t.title = title;
    t.status = model::TaskStatus::fromText(status);
    t.createdAt = t.updatedAt = QStringLiteral("2026-12-16T09:00:00.000Z");
    return t;
}

} // namespace

// Each test gets a fresh StoreFixture from init() and a fresh window from show(). The theme and
// the QML engine live for the whole run, so cleanup() has to put the theme preference back to
// light.
class tst_overview : public QObject {
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the preferences and appearance that m_theme is
    // built from outlive it.
    host::Preferences m_preferences;
    host::SystemAppearance m_appearance;
    std::unique_ptr<ui::Theme> m_theme;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<StoreFixture> m_fixture;
    // Declared last so it is destroyed first, before the fixture's stores and the engine that its
    // page uses.
    std::unique_ptr<QQuickWindow> m_window;

    Stores &stores() { return *m_fixture->stores; }
    QQuickItem *item(const QString &name) { return findVisibleItem(m_window->contentItem(), name); }
    // Returns "<hidden>" when item() finds nothing, so a QCOMPARE on a missing item fails with a
    // readable value instead of dereferencing null.
    QString text(const QString &name)
    {
        QQuickItem *found = item(name);
        return found ? found->property("text").toString() : QStringLiteral("<hidden>");
    }
    // The window's QML appends one "kind JSON" string for each navigateRequested signal from the
    // page, so an empty list means the page asked for nothing.
    QStringList requests() { return m_window->property("requests").toStringList(); }

    // Asks for a repaint and waits for at least one swapped frame, so positions and sizes are
    // final before a click or a grab reads them.
    void settle()
    {
        QSignalSpy frames(m_window.get(), &QQuickWindow::frameSwapped);
        m_window->update();
        QTRY_VERIFY(frames.count() > 0);
    }

    // Waits until the named item appears and settles before clicking it. It returns false when the
    // item never shows up, so callers wrap it in QVERIFY.
    bool press(const QString &name)
    {
        if (!QTest::qWaitFor([&] { return item(name) != nullptr; }))
            return false;
        settle();
        return clickItem(m_window.get(), item(name));
    }

    // The window is created with the fixture's Stores as its required property and owned by
    // m_window. The page comes from a Loader after the window completes, so the method waits for
    // "overviewPage" to appear instead of assuming it exists.
    void show()
    {
        QQmlComponent component(m_engine.get());
        // The URL only names the component for error messages and relative lookups; the QML text
        // itself comes from windowQml.
        component.setData(windowQml, QUrl(QStringLiteral("qrc:/tests/OverviewWindow.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        QObject *created
            = component.createWithInitialProperties({ { "stores", QVariant::fromValue(&stores()) } });
        QVERIFY2(created, qPrintable(component.errorString()));
        // The root object of windowQml is a Window, so the cast yields the QQuickWindow that is
        // then waited on and grabbed.
        m_window.reset(qobject_cast<QQuickWindow *>(created));
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTRY_VERIFY(item("overviewPage"));
    }

    // Two projects of the workspace ("Launch" in two areas, "Website" in one), a project of
    // another workspace, an empty third area, and tasks in every status, one of them personal.
    void seed()
    {
        model::Workspace ws { "ws-1", "Acme", {}, {}, {}, {} };
        model::Workspace other { "ws-2", "Elsewhere", {}, {}, {}, {} };
        stores().workspaces().setWorkspaces({ ws, other });
        // Only ws-1 is made active, so the area, project, run and task of ws-2 are there to prove
        // they are left out of the lanes.
        stores().workspaces().setActiveWorkspace(ws);
        const auto area = [](const QString &id, const QString &workspaceId, const QString &name) {
            model::Area a;
            a.id = id;
            a.workspaceId = workspaceId;
            a.name = name;
            return a;
        };
        stores().projects().setAreas(
            { area("area-mkt", "ws-1", "Marketing"), area("area-eng", "ws-1", "Engineering"),
                area("area-ops", "ws-1", "Operations"), area("area-far", "ws-2", "Far away") });
        const auto project = [](const QString &id, const QString &workspaceId, const QString &name,
                                 const QStringList &areas) {
            model::Project p;
            p.id = id;
            p.workspaceId = workspaceId;
            p.name = name;
            p.areaIds = areas;
            return p;
        };
        stores().projects().setProjects(
            { project("proj-launch", "ws-1", "Launch", { "area-mkt", "area-eng" }),
                project("proj-web", "ws-1", "Website", { "area-eng" }),
                project("proj-far", "ws-2", "Far project", { "area-far" }) });
        const auto run = [](const QString &id, const QString &projectId) {
            model::FlowRun r;
            r.id = id;
            r.projectId = projectId;
            r.name = "Run";
            return r;
        };
        stores().runs().setRuns(
            { run("run-launch", "proj-launch"), run("run-web", "proj-web"), run("run-far", "proj-far") });
        // No run and marked personal; it belongs to no project, so it can appear in no lane.
        model::Task personal = task("task-me", "", "in_progress", "Personal errand");
        personal.isPersonal = true;
        // Worked numbers used below: Launch holds six tasks, one per status, Website holds one in
        // progress, the far project holds one in review, and there is one personal task, nine in
        // all.
        stores().tasks().setTasks({
            task("task-1", "run-launch", "backlog", "Write launch plan"),
            task("task-2", "run-launch", "pending", "Book the venue"),
            task("task-3", "run-launch", "in_progress", "Draft press release"),
            task("task-4", "run-launch", "review", "Check the budget"),
            task("task-5", "run-launch", "completed", "Pick a date"),
            task("task-6", "run-launch", "cancelled", "Dropped idea"),
            task("task-7", "run-web", "in_progress", "New landing page"),
            task("task-far", "run-far", "review", "Far away work"),
            personal,
        });
    }

private slots:
    void initTestCase()
    {
        // The preference is fixed to light so colours and the reference images do not follow the
        // machine's appearance.
        m_theme = std::make_unique<ui::Theme>(&m_preferences, &m_appearance);
        m_theme->setPreference(QStringLiteral("light"));
        m_engine = std::make_unique<QQmlEngine>();
        // The engine is set up once with the theme, and every test's window is created from this
        // same engine.
        ui::installUi(*m_engine, m_theme.get());
    }

    // A new fixture for each test, so tasks moved or lanes collapsed in one test never reach the
    // next.
    void init() { m_fixture = std::make_unique<StoreFixture>(true); }

    void cleanup()
    {
        // The window goes first because its page still reads the stores the fixture owns.
        m_window.reset();
        m_fixture.reset();
        // boardPictures switches to dark; putting light back keeps the other tests in the theme
        // they expect.
        m_theme->setPreference(QStringLiteral("light"));
    }

    // Lanes by project: each column's tasks and count; cancelled in none; personal tasks and
    // other workspaces' projects in no lane but in the totals as the rules say.
    void lanesByProject()
    {
        seed();
        show();
        QTRY_VERIFY(item("lane-proj-launch") && item("lane-proj-web"));
        QVERIFY(!item("lane-proj-far"));
        // Active: task-3, task-4, task-7, the far review and the personal one; total: all but personal.
        QCOMPARE(text("activeCount"), "5");
        // Eight is the nine seeded tasks less the personal one, so the cancelled task and the
        // other workspace's task are both counted here.
        QCOMPARE(text("totalCount"), "8 total");
        // "6 tasks" counts every Launch task, cancelled included, while "2 active" counts only
        // task-3 and task-4, so pending and backlog tasks are not active.
        QCOMPARE(
            findVisibleItem(item("lane-proj-launch"), "laneCount")->property("text").toString(), "6 tasks");
        QCOMPARE(
            findVisibleItem(item("lane-proj-launch"), "laneActive")->property("text").toString(), "2 active");
        // A lane with one task uses the singular.
        QCOMPARE(findVisibleItem(item("lane-proj-web"), "laneCount")->property("text").toString(), "1 task");
        // Each of the five shown columns holds exactly one Launch task; a cancelled task has no
        // column.
        for (const char *status : { "backlog", "pending", "in_progress", "review", "completed" })
            QCOMPARE(text(QStringLiteral("columnCount-proj-launch-") + status), "1");
        QCOMPARE(text("columnCount-proj-web-in_progress"), "1");
        QCOMPARE(text("columnCount-proj-web-backlog"), "0");
        // An empty column shows a placeholder instead of nothing.
        QVERIFY(findVisibleItem(item("laneColumn-proj-web-backlog"), "nothingHere"));
        QVERIFY(findVisibleItem(item("laneColumn-proj-launch-review"), "taskCard-task-4"));
        // Neither the cancelled task nor the personal one gets a card anywhere in the window.
        QVERIFY(!findItem(m_window->contentItem(), "taskCard-task-6"));
        QVERIFY(!findItem(m_window->contentItem(), "taskCard-task-me"));

        // A card's status button goes through the store and the card moves column.
        settle();
        // task-2 is pending, so its forward button moves it to in progress. The in-progress column
        // then goes from 1 to 2 and the active count from 5 to 6.
        QVERIFY(clickItem(m_window.get(), findVisibleItem(item("taskCard-task-2"), "cardForward")));
        QCOMPARE(
            stores().tasks().findById("task-2")->status, model::TaskStatus(model::TaskStatus::InProgress));
        // QTRY because the page catches up with the store asynchronously.
        QTRY_COMPARE(text("columnCount-proj-launch-in_progress"), "2");
        QTRY_COMPARE(text("activeCount"), "6");
        // A click on the card opens the task.
        settle();
        QQuickItem *card = item("taskCard-task-5");
        // The point is halfway across the card and 12 px below its top.
        QTest::mouseClick(
            m_window.get(), Qt::LeftButton, {}, card->mapToScene(QPointF(card->width() / 2, 12)).toPoint());
        // Exactly one request is expected, which also shows that the earlier status button click
        // asked for no navigation.
        QCOMPARE(requests(), QStringList { "task {\"taskId\":\"task-5\"}" });
    }

    // By area: a project with two areas shows its tasks in both lanes; an area of no project
    // reads 0 tasks. Collapse state is kept per lane across grouping switches, and collapsing
    // every lane turns "Collapse all" into "Expand all".
    void lanesByAreaAndCollapsing()
    {
        seed();
        show();
        QVERIFY(press("group-area"));
        QTRY_VERIFY(item("lane-area-mkt"));
        // Far away belongs to ws-2, so it gets no lane even though it has a project and a task.
        QVERIFY(!item("lane-area-far"));
        // Marketing has only Launch, so 6. Engineering has Launch and Website, so 6 + 1 = 7.
        // Operations is in no project's areas, so 0.
        QCOMPARE(findVisibleItem(item("lane-area-mkt"), "laneCount")->property("text").toString(), "6 tasks");
        QCOMPARE(findVisibleItem(item("lane-area-eng"), "laneCount")->property("text").toString(), "7 tasks");
        QCOMPARE(findVisibleItem(item("lane-area-ops"), "laneCount")->property("text").toString(), "0 tasks");
        QVERIFY(findVisibleItem(item("lane-area-mkt"), "taskCard-task-3"));
        QVERIFY(findVisibleItem(item("lane-area-eng"), "taskCard-task-3"));
        // task-3 from Launch plus task-7 from Website; the fresh fixture still has task-2 pending.
        QCOMPARE(text("columnCount-area-eng-in_progress"), "2");

        QCOMPARE(text("collapseAll"), "Collapse all");
        QVERIFY(press("laneHeader-area-mkt"));
        QTRY_VERIFY(findVisibleItem(item("lane-area-mkt"), "laneSummary"));
        QVERIFY(!findVisibleItem(item("lane-area-mkt"), "taskCard-task-3"));
        QVERIFY(press("laneHeader-area-eng"));
        // Two of the three lanes are collapsed, so the label does not change yet. It flips only
        // once every lane is collapsed, the empty Operations lane included.
        QCOMPARE(text("collapseAll"), "Collapse all");
        QVERIFY(press("laneHeader-area-ops"));
        QTRY_COMPARE(text("collapseAll"), "Expand all");
        QVERIFY(!findVisibleItem(item("lane-area-ops"), "laneSummary")); // nothing to sum up

        // Back to projects: those lanes were never collapsed; back to areas: still collapsed.
        QVERIFY(press("group-project"));
        QTRY_VERIFY(item("lane-proj-launch"));
        QVERIFY(findVisibleItem(item("lane-proj-launch"), "taskCard-task-3"));
        // This collapses the project lanes. The area lanes were already all collapsed, so the
        // label still reads "Expand all" after switching back, and pressing it opens them again.
        QVERIFY(press("collapseAll"));
        QTRY_COMPARE(text("collapseAll"), "Expand all");
        QVERIFY(press("group-area"));
        QTRY_VERIFY(item("lane-area-mkt"));
        QCOMPARE(text("collapseAll"), "Expand all");
        QVERIFY(press("collapseAll"));
        QTRY_VERIFY(findVisibleItem(item("lane-area-mkt"), "taskCard-task-3"));
    }

    // Each grouping has its own empty-state message, so each row pairs a grouping with the data
    // that leaves it with no lanes.
    void noLanes_data()
    {
        QTest::addColumn<bool>("withProject");
        QTest::addColumn<QString>("grouping");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no projects") << false << "project"
                                     << "No projects in this workspace yet.";
        QTest::newRow("projects but no areas") << true << "area"
                                               << "No areas in this workspace yet.";
    }
    void noLanes()
    {
        QFETCH(bool, withProject);
        QFETCH(QString, grouping);
        QFETCH(QString, expected);
        model::Workspace ws { "ws-1", "Acme", {}, {}, {}, {} };
        stores().workspaces().setWorkspaces({ ws });
        if (withProject) {
            model::Project p;
            p.id = "proj-1";
            p.workspaceId = "ws-1";
            p.name = "Solo";
            stores().projects().setProjects({ p });
        }
        show();
        if (grouping == "area")
            QVERIFY(press("group-area"));
        QTRY_COMPARE(text("noLanes"), expected);
        // With no lanes there is no collapse-all control at all.
        QVERIFY(!item("collapseAll"));
    }

    // The office is made when chosen and let go when the board comes back; a name tag opens
    // its teammate's page.
    void officeView()
    {
        seed();
        // A single agent, so the office scene has exactly one name tag to press.
        model::Agent nova;
        nova.id = "nova";
        nova.name = "Nova";
        nova.role = "Creative Director";
        stores().agents().setAgents({ nova });
        show();
        QVERIFY(press("view-office"));
        QTRY_VERIFY(item("officeScene"));
        QVERIFY(!item("lane-proj-launch"));
        QVERIFY(press("nameTag-nova"));
        // A name tag asks for the teammate page with the agent's id and its type.
        QCOMPARE(requests(), QStringList { "teammate {\"teammateId\":\"nova\",\"teammateType\":\"agent\"}" });
        QVERIFY(press("view-board"));
        QTRY_VERIFY(item("lane-proj-launch"));
        // Going back to the board takes the office scene out of the item tree, not only out of
        // sight.
        QVERIFY(!findItem(m_window->contentItem(), "officeScene"));
    }

    void boardPictures_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void boardPictures()
    {
        QFETCH(QString, theme);
        // Set before seeding and showing, so the window is built in the chosen theme from the
        // start.
        m_theme->setPreference(theme);
        seed();
        show();
        QTRY_VERIFY(item("lane-proj-web"));
        // Collapsing Website puts a collapsed lane with its summary into the picture beside the
        // open Launch lane.
        QVERIFY(press("laneHeader-proj-web"));
        QTRY_VERIFY(findVisibleItem(item("lane-proj-web"), "laneSummary"));
        settle();
        const QImage picture = m_window->grabWindow().copy(0, 0, 1500, 760);
        // This run's picture is saved before any comparison, so it exists even when the reference
        // is missing or differs.
        QDir().mkpath(QStringLiteral(TW_SCREENSHOT_DIR));
        const QString shot = QStringLiteral(TW_SCREENSHOT_DIR "/overview-board-%1.png").arg(theme);
        QVERIFY(picture.save(shot));
        const QImage expected(QStringLiteral(TW_REFERENCE_DIR "/overview-board-%1.png").arg(theme));
        QVERIFY2(!expected.isNull(), qPrintable("no reference image; this run's is " + shot));
        QCOMPARE(picture.size(), expected.size());
        // Counts pixels where any colour channel differs by more than 24. The picture is 1500 ×
        // 760 = 1,140,000 pixels, so at most 5,699 may differ to stay under 0.5%.
        qint64 off = 0;
        // Both images are converted to one format so pixel() reads them alike, whatever format
        // each was saved or loaded in.
        const QImage a = picture.convertToFormat(QImage::Format_ARGB32),
                     b = expected.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                // The comparison yields a bool, which adds 0 or 1 to the count.
                off += std::max({ std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                           std::abs(qBlue(p) - qBlue(q)) })
                    > 24;
            }
        }
        QVERIFY2(double(off) / (a.width() * a.height()) < 0.005,
            qPrintable("differs from its reference: " + shot));
    }
};

// QTEST_MAIN creates the application and runs the private slots. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(tst_overview)
#include "tst_overview.moc"
