// The projects pages offscreen over real stores and a real vault, driven by clicks and keys: the
// list and its sorting clicks, the project dialog with its date picker, deleting with the counts
// shown first, and the timeline's first scroll.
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

// These statically linked QML modules are registered so the engine can resolve the Tarnwick
// imports in the window below.
Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_StoresPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Work_ProjectsPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Cloud_VoicePlugin)

using namespace tw;
using namespace tw::test;

namespace {

// Hosts one projects page, loaded by name from resources and given the stores and empty params.
// Each navigateRequested(kind, params) is appended to `requests` as "kind" plus a space plus the
// params as JSON, for example: project {"projectId":"p2"}.
const char *windowQml = R"(
import QtQuick
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Work.Projects

Window {
    id: window
    required property Stores stores
    required property string pageName
    property var requests: []
    color: Theme.background
    width: 1200; height: 800
    visible: true
    Loader {
        id: host
        anchors.fill: parent
        focus: true
        Component.onCompleted: setSource("qrc:/Tarnwick/Work/Projects/" + window.pageName + ".qml",
                                         { "stores": window.stores, "params": {} })
    }
    Connections {
        target: host.item
        function onNavigateRequested(kind, params) { window.requests.push(kind + " " + JSON.stringify(params)) }
    }
}
)";

// An empty start or due string leaves that date unset; p4 has neither. Every project belongs to
// ws-1, and its description is "About" plus its name.
model::Project project(const QString &id, const QString &name, const QString &status, const char *start,
    const char *due, const QStringList &areaIds = {})
{
    model::Project p;
    p.id = id;
    p.workspaceId = QStringLiteral("ws-1");
    p.name = name;
    p.description = QStringLiteral("About %1").arg(name);
    p.status = model::ProjectStatus::fromText(status);
    if (*start)
        p.startDate = QString::fromLatin1(start);
    if (*due)
        p.dueDate = QString::fromLatin1(due);
    p.areaIds = areaIds;
    return p;
}

} // namespace

class tst_projectviews : public QObject {
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the window goes before the fixture, engine and
    // theme it uses.
    host::Preferences m_preferences;
    host::SystemAppearance m_appearance;
    std::unique_ptr<ui::Theme> m_theme;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<StoreFixture> m_fixture;
    std::unique_ptr<QQuickWindow> m_window;

    Stores &stores() { return *m_fixture->stores; }
    QQuickItem *item(const QString &name) { return findVisibleItem(m_window->contentItem(), name); }
    QStringList requests() { return m_window->property("requests").toStringList(); }

    // Requests a frame and waits until one is swapped, so layout and bindings are current before
    // positions are read or items are clicked.
    void settle()
    {
        QSignalSpy frames(m_window.get(), &QQuickWindow::frameSwapped);
        m_window->update();
        QTRY_VERIFY(frames.count() > 0);
    }
    // Returns false if the item never appears, so callers can fail through QVERIFY instead of
    // clicking a null item.
    bool press(const QString &name)
    {
        if (!QTest::qWaitFor([&] { return item(name) != nullptr; }))
            return false;
        settle();
        return clickItem(m_window.get(), item(name));
    }
    // The names of the list's rows from top to bottom.
    QStringList rowOrder()
    {
        settle();
        QList<QQuickItem *> rows;
        for (const auto &p : stores().projects().projects()) {
            if (QQuickItem *row = item("projectRow-" + p.id))
                rows << row;
        }
        std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        QStringList names;
        for (QQuickItem *row : rows)
            names << row->property("name").toString();
        return names;
    }
    // Both properties are required by the QML, so they are set at creation. The URL only names the
    // component for errors. The window is owned by m_window.
    void show(const QString &pageName)
    {
        QQmlComponent component(m_engine.get());
        component.setData(windowQml, QUrl(QStringLiteral("qrc:/tests/ProjectViewsWindow.qml")));
        QObject *created = component.createWithInitialProperties(
            { { "stores", QVariant::fromValue(&stores()) }, { "pageName", pageName } });
        QVERIFY2(created, qPrintable(component.errorString()));
        m_window.reset(qobject_cast<QQuickWindow *>(created));
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // Saves one screenshot per theme into the build's screenshot folder, then goes back to light
    // so later checks and tests see the light theme.
    void shoot(const QString &name)
    {
        QDir().mkpath(QStringLiteral(TW_SCREENSHOT_DIR));
        for (const QString &theme : { QStringLiteral("light"), QStringLiteral("dark") }) {
            m_theme->setPreference(theme);
            settle();
            QVERIFY(
                m_window->grabWindow().save(QStringLiteral(TW_SCREENSHOT_DIR "/%1-%2.png").arg(name, theme)));
        }
        m_theme->setPreference(QStringLiteral("light"));
    }

private slots:
    void initTestCase()
    {
        // The theme is built before the engine and handed to installUi with it.
        m_theme = std::make_unique<ui::Theme>(&m_preferences, &m_appearance);
        m_theme->setPreference(QStringLiteral("light"));
        m_engine = std::make_unique<QQmlEngine>();
        ui::installUi(*m_engine, m_theme.get());
    }

    void init()
    {
        // Wednesday 16 December 2026, 10:00 local time.
        m_fixture = std::make_unique<StoreFixture>(
            true, QDateTime(QDate(2026, 12, 16), QTime(10, 0)).toMSecsSinceEpoch());
        // The fixture's vault folders are reused from run to run: start without earlier projects'
        // folders, which would (rightly) block their names.
        QDir(m_fixture->vaultPath + "/acme").removeRecursively();
        model::Workspace ws;
        ws.id = "ws-1";
        ws.name = "Acme";
        stores().workspaces().setWorkspaces({ ws });
        QList<model::Area> areas;
        // Three areas in ws-1. p1 uses all three, p2 uses only Design.
        for (const auto &[id, name, color] : { std::tuple { "a-m", "Marketing", "rose" },
                 std::tuple { "a-e", "Engineering", "sky" }, std::tuple { "a-d", "Design", "violet" } }) {
            model::Area area;
            area.id = id;
            area.workspaceId = "ws-1";
            area.name = name;
            area.color = color;
            areas << area;
        }
        stores().projects().setAreas(areas);
        stores().projects().setProjects({
            project("p1", "Website relaunch", "active", "2026-11-02", "2026-12-15", { "a-m", "a-e", "a-d" }),
            project("p2", "brand refresh", "paused", "2026-12-01", "2027-02-20", { "a-d" }),
            project("p3", "Year-end report", "completed", "2026-10-01", "2026-12-20"),
            project("p4", "Hiring plan", "archived", "", ""),
        });
        // One run on p1 with three tasks, one of them completed. deleteShowsCountsFirst expects 1
        // workflow and 3 tasks from this.
        model::FlowRun run;
        run.id = "run-1";
        run.projectId = "p1";
        run.name = "Sprint";
        stores().runs().setRuns({ run });
        QList<model::Task> tasks;
        for (int i = 0; i < 3; ++i) {
            model::Task task;
            task.id = QStringLiteral("t%1").arg(i);
            task.workflowRunId = "run-1";
            task.title = task.id;
            task.status = i == 0 ? model::TaskStatus::Completed : model::TaskStatus::Pending;
            tasks << task;
        }
        stores().tasks().setTasks(tasks);
    }

    void cleanup()
    {
        // The window is dropped before the fixture whose stores it shows.
        m_window.reset();
        m_fixture.reset();
    }

    void listSortsOnHeaderClicks()
    {
        show("ProjectsPage");
        // The default order is by name ignoring case, so "brand refresh" comes first.
        QCOMPARE(rowOrder(),
            (QStringList { "brand refresh", "Hiring plan", "Website relaunch", "Year-end report" }));
        // The overdue active project's date is bold; the "+1" chip stands for its third area.
        QVERIFY(item("projectRow-p1")->property("dueBold").toBool());
        QCOMPARE(item("projectRow-p1")->property("moreAreas").toInt(), 1);
        shoot("projects-list");

        // Ascending by due date: p1 15 Dec, p3 20 Dec, p2 20 Feb, then undated p4. The second
        // click reverses all four, which puts p4 first.
        QVERIFY(press("sort-due"));
        QCOMPARE(rowOrder(),
            (QStringList { "Website relaunch", "Year-end report", "brand refresh", "Hiring plan" }));
        QVERIFY(press("sort-due"));
        QCOMPARE(rowOrder(),
            (QStringList { "Hiring plan", "brand refresh", "Year-end report", "Website relaunch" }));
        // The status order is active, paused, completed, archived.
        QVERIFY(press("sort-status"));
        QCOMPARE(rowOrder(),
            (QStringList { "Website relaunch", "brand refresh", "Year-end report", "Hiring plan" }));

        QVERIFY(press("projectRow-p2"));
        // Clicking a row asks the host to navigate and records exactly one request.
        QCOMPARE(requests(), QStringList { "project {\"projectId\":\"p2\"}" });
    }

    // Name required, a date from the calendar, the scope and area chips; the new project lands in
    // the list, the store and its folder.
    // With no projects the view bar and the message stay at the top of the page.
    void emptyPageKeepsItsBarOnTop()
    {
        // The store is emptied before the page is shown, so the page opens on its empty state. The
        // 40 and 100 pixel limits are measured from the window's top.
        stores().projects().setProjects({});
        show("ProjectsPage");
        QTRY_VERIFY(item("noProjects") && item("noProjects")->isVisible());
        settle();
        const QPointF bar = item("view-list")->mapToScene(QPointF(0, 0));
        const QPointF message = item("noProjects")->mapToScene(QPointF(0, 0));
        QVERIFY2(bar.y() < 40, qPrintable(QString::number(bar.y())));
        QVERIFY2(message.y() < 100, qPrintable(QString::number(message.y())));
    }

    void dialogCreatesAProject()
    {
        show("ProjectsPage");
        QVERIFY(press("newProject"));
        // Opening the dialog puts focus in the name field, so the typed text goes there. Save
        // stays disabled until the name has text.
        QTRY_VERIFY(item("projectName") && item("projectName")->hasActiveFocus());
        QVERIFY(!item("saveProject")->isEnabled());
        typeText(m_window.get(), "Q3 Campaign");
        QTRY_VERIFY(item("saveProject")->isEnabled());
        // Engineering is chosen; Marketing is chosen and then cleared. Only "a-e" should be saved.
        QVERIFY(press("area-a-e"));
        QVERIFY(press("area-a-m"));
        QVERIFY(press("area-a-m")); // toggled off again
        QVERIFY(press("dueDate"));
        // Days in the calendar are named by ISO date.
        QVERIFY(press("day-2026-12-24"));
        QTRY_COMPARE(item("dueDate")->property("date").toString(), "2026-12-24");
        QVERIFY(press("saveProject"));
        QVERIFY(m_fixture->settle());

        // The new project's id is not known to the test, so it is found by name.
        const model::Project *created = nullptr;
        for (const auto &p : stores().projects().projects())
            if (p.name == "Q3 Campaign")
                created = &p;
        QVERIFY(created);
        QCOMPARE(created->areaIds, QStringList { "a-e" });
        QCOMPARE(created->dueDate.value_or(""), "2026-12-24");
        QVERIFY(QFileInfo::exists(m_fixture->vaultPath + "/acme/Projects/q3-campaign/q3-campaign.md"));
        QTRY_VERIFY(item("projectRow-" + created->id));

        // The same name again is refused with the reason shown.
        QVERIFY(press("newProject"));
        QTRY_VERIFY(item("projectName") && item("projectName")->hasActiveFocus());
        // The typed name differs only in case and is expected to map to the taken "q3-campaign"
        // folder.
        typeText(m_window.get(), "Q3 campaign");
        QTRY_VERIFY(item("nameProblem"));
        QVERIFY(!item("saveProject")->isEnabled());
    }

    void deleteShowsCountsFirst()
    {
        show("ProjectsPage");
        QTRY_VERIFY(item("projectRow-p1"));
        settle();
        // The delete mark is looked up inside p1's row, since each row may carry one.
        QQuickItem *deleteMark = findItem(item("projectRow-p1"), "deleteProject");
        QVERIFY(deleteMark);
        QVERIFY(clickItem(m_window.get(), deleteMark));
        QTRY_VERIFY(item("deleteRuns"));
        // The run is reported in the singular and the tasks in the plural, from the one run and
        // three tasks set up in init.
        QCOMPARE(item("deleteRuns")->property("text").toString(), "1 workflow will be removed");
        QCOMPARE(item("deleteTasks")->property("text").toString(), "3 tasks will be removed");
        QVERIFY(press("confirmDeleteProject"));
        QVERIFY(m_fixture->settle());
        QVERIFY(!stores().projects().findProject("p1"));
        // All three tasks were on p1's run, so none remain.
        QVERIFY(stores().tasks().tasks().isEmpty());
        QTRY_VERIFY(!item("projectRow-p1"));
    }

    // After its first scroll the "Today" line stands 180 pixels into the drawing.
    void timelineScrollsToToday()
    {
        show("ProjectsPage");
        QVERIFY(press("view-timeline"));
        QTRY_VERIFY(item("timelineDrawing"));
        settle();
        QQuickItem *drawing = item("timelineDrawing");
        QQuickItem *today = item("todayLine");
        QVERIFY(today);
        // The line's offset from the scrolled content position is checked, not its absolute x.
        QCOMPARE(today->x() - drawing->property("contentX").toReal(), 180.0);
        // p4 has no dates: no bar. p1 is drawn from its start.
        QVERIFY(item("bar-p1"));
        QVERIFY(!item("bar-p4"));
        shoot("projects-timeline");
    }

    // A preset fills the dialog; typing another name keeps its description and colour; the new
    // area is listed and saved to the index.
    void areasPageWithAPreset()
    {
        // The areas page starts with the three areas from init; Marketing's entry shows it has
        // loaded.
        show("AreasPage");
        QTRY_VERIFY(item("areaEntry-a-m"));
        QVERIFY(press("newArea"));
        QTRY_VERIFY(item("areaName") && item("areaName")->hasActiveFocus());
        QVERIFY(press("preset-Sales"));
        QCOMPARE(item("areaName")->property("text").toString(), "Sales");
        QCOMPARE(
            item("areaDescription")->property("text").toString(), "Pipeline, outreach and revenue targets");
        // The name is set directly on the field instead of typed. The preset's description and
        // colour must survive the change.
        item("areaName")->setProperty("text", "Revenue");
        QVERIFY(item("areaPreview"));
        shoot("areas-dialog");
        QVERIFY(press("createArea"));
        QVERIFY(m_fixture->settle());
        const model::Area &added = stores().projects().areas().last();
        QCOMPARE(added.name, "Revenue");
        QCOMPARE(added.color, "amber");
        QCOMPARE(added.description, "Pipeline, outreach and revenue targets");
        // Custom areas get an id starting with the workspace id; the rest of it is not checked.
        QVERIFY(added.id.startsWith("area_ws-1_custom_"));
        QCOMPARE(queryIndex(m_fixture->dbPath(), "SELECT name FROM areas WHERE id = '" + added.id + "'"),
            QStringList { "Revenue" });
        QTRY_VERIFY(item("areaEntry-" + added.id));
        shoot("areas");
    }
};

// The pages need real windows, so a GUI application is started.
QTEST_MAIN(tst_projectviews)
#include "tst_projectviews.moc"
