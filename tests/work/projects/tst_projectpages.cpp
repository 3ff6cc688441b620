// The project and area pages in the real main layout, over real stores, a real vault and index,
// driven by clicks and keys: starting a run from a project and finding its card, the board's
// inline "Add task", renaming from the header, the side panel, and going from the areas list to
// an area, on to one of its projects and back.
#include "QmlItems.h"
#include "StoreFixture.h"

#include "frame/layout/LayoutViewModel.h"
#include "host/SystemAppearance.h"
#include "ui/Theme.h"
#include "ui/UiSetup.h"
#include "vault/ProjectFile.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

// Each Tarnwick QML module is linked in as a static plugin, so it has to be imported here for this
// engine to resolve module imports such as Tarnwick.Ui and Tarnwick.Layout in windowQml without
// loading plugins from disk.
Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_StoresPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_LayoutPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Work_TasksPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Work_FlowsPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Work_ProjectsPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_UpdatesPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Cloud_VoicePlugin)

using namespace tw;
using namespace tw::test;
using tw::frame::PageKind;

namespace {

// The window under test is a 1280 by 820 MainLayout bound to the required layoutModel, which init
// supplies through createWithInitialProperties; a required property left unset makes creation
// fail, so init checks the result. This width is the wide layout, and narrowWindowHidesDetails
// shrinks it to 980 to reach the narrow one.
const char *windowQml = R"(
import QtQuick
import QtQuick.Window
import Tarnwick.Ui
import Tarnwick.Layout
Window {
    id: window
    required property LayoutViewModel layoutModel
    width: 1280
    height: 820
    visible: true
    color: Theme.background
    MainLayout {
        anchors.fill: parent
        model: window.layoutModel
    }
}
)";

// Builds one template step; an empty assignee text leaves assigneeType at its default, so the
// Publish step in init has no assignee, while any other text goes through AssigneeKind::fromText.
model::TemplateTask step(const QString &id, const QString &title, int order, const char *assignee)
{
    model::TemplateTask s;
    s.id = id;
    s.title = title;
    s.order = order;
    if (*assignee)
        s.assigneeType = model::AssigneeKind::fromText(QString::fromLatin1(assignee));
    return s;
}

} // namespace

// Each test runs on fresh stores, a fresh layout model and a fresh window built in init and torn
// down in cleanup, while the theme, its preference sources and the QML engine are made once in
// initTestCase and shared by every test.
class tst_projectpages : public QObject {
    Q_OBJECT

private:
    // m_preferences and m_appearance are handed to the Theme by pointer; declaring them before
    // m_theme makes them outlive it, since members are destroyed in reverse order of declaration.
    host::Preferences m_preferences;
    host::SystemAppearance m_appearance;
    std::unique_ptr<ui::Theme> m_theme;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<StoreFixture> m_fixture;
    std::unique_ptr<frame::LayoutViewModel> m_layout;
    // Declared last, so at destruction the window goes before the layout model its QML is bound to
    // and before the engine that created it.
    std::unique_ptr<QQuickWindow> m_window;

    Stores &stores() { return *m_fixture->stores; }
    frame::NavigationModel *nav() { return m_layout->navigation(); }
    // The folder where a project's files are expected: the acme scope's Projects folder plus the
    // slug, such as launch for Launch or spring-launch after the rename test.
    QString folder(const QString &slug) const { return m_fixture->vaultPath + "/acme/Projects/" + slug; }
    // Searches from the window's content item by objectName; a null result is how the tests assert
    // that a dialog, field or empty state has gone.
    QQuickItem *item(const QString &name) { return findVisibleItem(m_window->contentItem(), name); }

    // Requests a repaint and waits until at least one frame has been swapped, so the scene is
    // drawn as it stands before a click or a screenshot; QTRY_VERIFY fails the running test if no
    // frame comes.
    void settle()
    {
        QSignalSpy frames(m_window.get(), &QQuickWindow::frameSwapped);
        m_window->update();
        QTRY_VERIFY(frames.count() > 0);
    }
    // Waits for the item, lets a frame pass, then looks it up again rather than reusing the first
    // pointer, so the click lands on whatever holds the name after that frame; it returns false
    // instead of failing so callers wrap it in QVERIFY at their own line.
    bool press(const QString &name)
    {
        if (!QTest::qWaitFor([&] { return item(name) != nullptr; }))
            return false;
        settle();
        return clickItem(m_window.get(), item(name));
    }
    // Goes to a project through the navigation model rather than by clicks and waits for the
    // project page; for an unknown id that page never appears, which is why the not-found case in
    // openAnAreaAndItsProject navigates by hand and waits for projectNotFound.
    void openProject(const QString &projectId)
    {
        nav()->navigate(PageKind::Project, { { "projectId", projectId } });
        QTRY_VERIFY(item("projectPage"));
    }
    // Saves one PNG per theme, as name-light.png and name-dark.png, in TW_PROJECT_SHOTS or, when
    // that is unset, the build's TW_SCREENSHOT_DIR, creating the folder if needed; it ends back on
    // light so the steps that follow see the same colours as before.
    void shoot(const QString &name)
    {
        const QString dir = qEnvironmentVariable("TW_PROJECT_SHOTS", QStringLiteral(TW_SCREENSHOT_DIR));
        QDir().mkpath(dir);
        QTest::mouseMove(m_window.get(), QPoint(1270, 810)); // off the controls: no hover colours
        for (const QString &theme : { QStringLiteral("light"), QStringLiteral("dark") }) {
            m_theme->setPreference(theme);
            QTest::qWait(300); // the header's and sidebar's transitions
            settle();
            // A failed save fails the test, but QVERIFY returns only from shoot, so the calling
            // test keeps running its later checks.
            QVERIFY(m_window->grabWindow().save(dir + QStringLiteral("/%1-%2.png").arg(name, theme)));
        }
        m_theme->setPreference(QStringLiteral("light"));
    }

private slots:
    // The engine and theme live for the whole run; installUi gets the theme before any component
    // is created on this engine.
    void initTestCase()
    {
        m_theme = std::make_unique<ui::Theme>(&m_preferences, &m_appearance);
        m_engine = std::make_unique<QQmlEngine>();
        ui::installUi(*m_engine, m_theme.get());
    }

    // Every test starts in the light theme whatever the previous one left, on a fixture whose
    // clock is fixed, so the times the stores write are the same on every run.
    void init()
    {
        m_theme->setPreference(QStringLiteral("light"));
        // Wednesday 16 December 2026, 10:00 local time.
        m_fixture = std::make_unique<StoreFixture>(
            true, QDateTime(QDate(2026, 12, 16), QTime(10, 0)).toMSecsSinceEpoch());
        // Both vault scopes are emptied first, so the folder checks see only what this setup and
        // the test itself write; sidePanelChanges later expects Launch inside Personal.
        QDir(m_fixture->vaultPath + "/acme").removeRecursively();
        QDir(m_fixture->vaultPath + "/Personal").removeRecursively();
        // One workspace with one member, whose name is the only owner choice sidePanelChanges
        // picks.
        model::Workspace ws;
        ws.id = "ws-1";
        ws.name = "Acme";
        stores().workspaces().setWorkspaces({ ws });
        stores().workspaces().setMembers(
            {}, { model::WorkspaceUser { "u-1", "Ada Lovelace", "ada@example.com", {} } });
        QList<model::Area> areas;
        // Two areas: Marketing holds Launch and Engineering holds no project, which
        // openAnAreaAndItsProject relies on for its task without a run.
        for (const auto &[id, name, color] :
            { std::tuple { "a-m", "Marketing", "rose" }, std::tuple { "a-e", "Engineering", "sky" } }) {
            model::Area area;
            area.id = id;
            area.workspaceId = "ws-1";
            area.name = name;
            // Gives, for example, "All things marketing".
            area.description = "All things " + QString(name).toLower();
            area.color = color;
            areas << area;
        }
        stores().projects().setAreas(areas);

        // Launch has a description, a goal, one area and timestamps: its createdAt is what the
        // side panel shows as 5 Mar 2026, and its single area becomes the run's area in
        // addFlowStartsARun.
        model::Project launch;
        launch.id = "p1";
        launch.workspaceId = "ws-1";
        launch.name = "Launch";
        launch.description = "Ship the spring release";
        launch.goal = "Ten thousand sign-ups";
        launch.areaIds = { "a-m" };
        launch.createdAt = "2026-03-05T09:00:00.000Z";
        launch.updatedAt = "2026-12-01T09:00:00.000Z";
        // Empty has only an id, a workspace and a name, with no area and no runs, so a quick add
        // on its board has to create a run.
        model::Project empty;
        empty.id = "p2";
        empty.workspaceId = "ws-1";
        empty.name = "Empty";
        stores().projects().setProjects({ launch, empty });
        // Writes a file for each project into the acme scope, so the folders launch and empty
        // exist before any test starts; the fixture's clock gives the write time.
        const QString scope = m_fixture->vaultPath + "/acme";
        for (const auto &p : stores().projects().projects())
            QVERIFY(vault::createProjectFile(scope, p, {}, m_fixture->clock.nowIso()).ok());

        // A three-step template in order 0, 1, 2: the first two steps name an assignee kind and
        // the third has none; addFlowStartsARun expects one task per step with only the first
        // released.
        model::FlowTemplate post;
        post.id = "tpl-post";
        post.workspaceId = "ws-1";
        post.name = "Blog post";
        post.tasks = { step("s1", "Draft", 0, "human"), step("s2", "Review", 1, "human"),
            step("s3", "Publish", 2, "") };
        stores().templates().setTemplates({ post });

        // The layout model reads the stores filled above; the window receives it as its required
        // layoutModel.
        m_layout = std::make_unique<frame::LayoutViewModel>(stores(), nullptr, nullptr);
        QQmlComponent component(m_engine.get());
        // The qrc URL only names the inline QML for error messages and relative URLs; nothing is
        // read from it.
        component.setData(windowQml, QUrl(QStringLiteral("qrc:/tests/ProjectPagesWindow.qml")));
        QObject *created = component.createWithInitialProperties(
            { { QStringLiteral("layoutModel"), QVariant::fromValue(m_layout.get()) } });
        // On failure the component's errors are printed, and because init fails, the test function
        // is skipped.
        QVERIFY2(created, qPrintable(component.errorString()));
        // m_window takes ownership of the created root; qobject_cast gives null if the root is not
        // a window.
        m_window.reset(qobject_cast<QQuickWindow *>(created));
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Window first, then layout model, then fixture: the QML holds the layout model and the layout
    // model holds the stores, so each object goes before what it uses.
    void cleanup()
    {
        m_window.reset();
        m_layout.reset();
        m_fixture.reset();
    }

    // "Add Flow" on the project page starts the run through the stores: its card appears with
    // the template's name and progress; the first step is released, the rest wait; the run and
    // its tasks reach the index and the run file the project's folder.
    void addFlowStartsARun()
    {
        // p1 starts without runs, so its empty state is shown.
        openProject("p1");
        QVERIFY(item("noFlows"));
        QVERIFY(press("addFlow"));
        // The add-flow dialog opens with its confirm button disabled until a template is picked.
        QTRY_VERIFY(item("addFlowButton"));
        QVERIFY(!item("addFlowButton")->isEnabled());
        QVERIFY(press("template-tpl-post"));
        // Picking the template proposes a run name made of the project name, a dash and the
        // template name.
        QTRY_COMPARE(item("flowName")->property("text").toString(), "Launch - Blog post");
        QVERIFY(press("addFlowButton"));
        // The dialog closes once the run is started; the store, index and file checks follow only
        // after the fixture settles.
        QTRY_VERIFY(!item("addFlowButton"));
        QVERIFY(m_fixture->settle());

        const QList<model::FlowRun> runs = stores().runs().getRunsForProject("p1");
        QCOMPARE(runs.size(), 1);
        const model::FlowRun run = runs.first();
        QCOMPARE(run.status, model::FlowRunStatus::Active);
        QCOMPARE(run.areaId.value_or(""), "a-m"); // the project's only area
        // Three tasks, one per template step and in step order: only the first is pending, while
        // the second is in the backlog and depends on the first.
        const QList<model::Task> tasks = stores().tasks().getTasksForRun(run.id);
        QCOMPARE(tasks.size(), 3);
        QCOMPARE(tasks[0].status, model::TaskStatus::Pending);
        QCOMPARE(tasks[1].status, model::TaskStatus::Backlog);
        QCOMPARE(tasks[1].dependsOn, QStringList { tasks[0].id });

        QTRY_VERIFY(item("runCard-" + run.id));
        QCOMPARE(
            findItem(item("runCard-" + run.id), "runFrom")->property("text").toString(), "From: Blog post");
        // The card's counter reads 0/3 for the run's three tasks, and the page's flow count rises
        // to 1.
        QCOMPARE(findItem(item("runCard-" + run.id), "runCounts")->property("text").toString(), "0/3");
        QCOMPARE(item("flowCount")->property("text").toString(), "1");
        QVERIFY(!item("noFlows"));
        // queryIndex returns one string per row with its columns joined by a bar, so the run's
        // name and active status come back as a single entry.
        QCOMPARE(
            queryIndex(m_fixture->dbPath(), "SELECT name, status FROM workflow_runs WHERE project_id = 'p1'"),
            QStringList { "Launch - Blog post|active" });
        QCOMPARE(queryIndex(m_fixture->dbPath(),
                     "SELECT count(*) FROM tasks WHERE workflow_run_id = '" + run.id + "'"),
            QStringList { "3" });
        // The run file takes the slug of the run name and sits in the project's folder.
        QVERIFY(QFileInfo::exists(folder("launch") + "/launch-blog-post.md"));
        shoot("project-flows");

        // The board shows the run's tasks; its card opens the run page.
        QVERIFY(press("tab-board"));
        // The board counts every task of the project's runs; one pending and two backlog tasks
        // match the statuses checked above.
        QTRY_COMPARE(item("boardSummary")->property("text").toString(), "3 tasks across 1 flow");
        QCOMPARE(item("boardCount-pending")->property("text").toString(), "1");
        QCOMPARE(item("boardCount-backlog")->property("text").toString(), "2");
        shoot("project-board");
        QVERIFY(press("tab-overview"));
        // The run card is on the overview tab, so the test switches back before clicking it.
        QVERIFY(press("runCard-" + run.id));
        QTRY_COMPARE(nav()->kind(), PageKind::FlowRun);
        QCOMPARE(nav()->params().value("runId").toString(), run.id);
    }

    // The inline "Add task": Enter adds to the column's status; a project without runs gets a
    // "Tasks" run; Escape closes without adding.
    void boardQuickAdd()
    {
        openProject("p2");
        QVERIFY(press("tab-board"));
        // Each column has its own opener and field, named after the column's status; this one is
        // review.
        QVERIFY(press("quickAdd-review-open"));
        QTRY_VERIFY(item("quickAdd-review-field") && item("quickAdd-review-field")->hasActiveFocus());
        typeText(m_window.get(), "Check copy");
        // Return saves the typed title with the status of the column it was typed in.
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QVERIFY(m_fixture->settle());
        const QList<model::FlowRun> runs = stores().runs().getRunsForProject("p2");
        QCOMPARE(runs.size(), 1);
        // p2 has no run to hold the task, so a run named Tasks with no template is created for it.
        QCOMPARE(runs.first().name, "Tasks");
        QCOMPARE(runs.first().templateId, QString());
        const QList<model::Task> tasks = stores().tasks().getTasksForRun(runs.first().id);
        QCOMPARE(tasks.size(), 1);
        QCOMPARE(tasks.first().title, "Check copy");
        QCOMPARE(tasks.first().status, model::TaskStatus::Review);
        QTRY_VERIFY(item("taskCard-" + tasks.first().id));
        // A task in review counts as active in the board's header.
        QCOMPARE(item("boardActive")->property("text").toString(), "1 active");
        QCOMPARE(queryIndex(m_fixture->dbPath(), "SELECT name FROM workflow_runs WHERE project_id = 'p2'"),
            QStringList { "Tasks" });

        QVERIFY(press("quickAdd-backlog-open"));
        QTRY_VERIFY(item("quickAdd-backlog-field") && item("quickAdd-backlog-field")->hasActiveFocus());
        typeText(m_window.get(), "Never mind");
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!item("quickAdd-backlog-field"));
        // This count covers the whole store: Escape added nothing, so only the first task exists.
        QCOMPARE(stores().tasks().tasks().size(), 1);
    }

    // Rename from the header: Enter saves and moves the folder with everything in it; the name
    // survives reading the vault back. Escape restores; a name whose folder is taken is refused
    // by the folder move and the files stay where they were.
    void renameFromTheHeader()
    {
        // A file that no project record describes shows that the rename moves the whole folder,
        // not just the project file.
        QFile extra(folder("launch") + "/notes.md");
        QVERIFY(extra.open(QIODevice::WriteOnly));
        extra.write("kept");
        extra.close();
        openProject("p1");
        QVERIFY(press("titleField"));
        // Selecting everything first makes the typed name replace the title instead of joining it.
        QTest::keySequence(m_window.get(), QKeySequence::SelectAll);
        typeText(m_window.get(), "Spring Launch");
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QVERIFY(m_fixture->settle());
        QCOMPARE(stores().projects().findProject("p1")->name, "Spring Launch");
        QCOMPARE(nav()->headerTitle(), "Spring Launch");
        // The old folder is gone, and notes.md moved with it into the folder named after the slug
        // of the new name.
        QVERIFY(!QFileInfo::exists(folder("launch")));
        QVERIFY(QFileInfo::exists(folder("spring-launch") + "/notes.md"));
        const QString text = readFile(folder("spring-launch") + "/spring-launch.md");
        // The project file is renamed with the folder, and its text holds the new name.
        QVERIFY(text.contains("name: Spring Launch"));
        QCOMPARE(queryIndex(m_fixture->dbPath(), "SELECT name FROM projects WHERE id = 'p1'"),
            QStringList { "Spring Launch" });

        // The name of another project here, or of a folder made by hand, is refused.
        QVERIFY(QDir().mkpath(folder("handmade")));
        // Empty maps to p2's folder, empty, and Handmade to the folder just made, so each rename
        // would land on a folder that is already taken.
        for (const char *taken : { "Empty", "Handmade" }) {
            QVERIFY(press("titleField"));
            QTest::keySequence(m_window.get(), QKeySequence::SelectAll);
            typeText(m_window.get(), taken);
            QTest::keyClick(m_window.get(), Qt::Key_Return);
            QVERIFY(m_fixture->settle());
            // After a refused rename the field shows the saved name again and the store keeps it.
            QCOMPARE(item("titleField")->property("text").toString(), "Spring Launch");
            QCOMPARE(stores().projects().findProject("p1")->name, "Spring Launch");
        }
        QVERIFY(QFileInfo::exists(folder("spring-launch") + "/spring-launch.md"));
        // Neither refused rename wrote into the taken folders or moved p1's file.
        QVERIFY(QDir(folder("handmade")).isEmpty());
        QVERIFY(QFileInfo::exists(folder("empty") + "/empty.md"));

        // There is no select-all here, so " later" is appended to the title before Escape discards
        // it.
        QVERIFY(press("titleField"));
        typeText(m_window.get(), " later");
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QCOMPARE(item("titleField")->property("text").toString(), "Spring Launch");
        QCOMPARE(stores().projects().findProject("p1")->name, "Spring Launch");
    }

    // The side panel saves each choice at once: status and owner to the store, the index and
    // the file; a move to personal scope takes the whole folder and drops the areas.
    void sidePanelChanges()
    {
        openProject("p1");
        // createdAt 2026-03-05 is shown as the day, a short month and the year.
        QCOMPARE(item("projectCreated")->property("text").toString(), "5 Mar 2026");
        // The status choices reuse the areaChip naming; the owner is picked from the workspace's
        // members.
        QVERIFY(press("areaChip-paused"));
        QVERIFY(press("ownerSelect-button"));
        QVERIFY(press("choice-Ada Lovelace"));
        // Status and owner are checked in the store; the status is also checked in the index and
        // in the project file.
        QVERIFY(m_fixture->settle());
        const model::Project *p = stores().projects().findProject("p1");
        QCOMPARE(p->status, model::ProjectStatus::Paused);
        QCOMPARE(p->owner, "Ada Lovelace");
        QCOMPARE(queryIndex(m_fixture->dbPath(), "SELECT status FROM projects WHERE id = 'p1'"),
            QStringList { "paused" });
        QVERIFY(readFile(folder("launch") + "/launch.md").contains("status: paused"));
        // The paused chip becomes the chosen one, and the owner button shows the name that was
        // picked.
        QTRY_VERIFY(findItem(item("statusChoices"), "areaChip-paused")->property("chosen").toBool());
        QCOMPARE(item("ownerSelect-button")->property("text").toString(), "Ada Lovelace");

        // Description in place: a click, new text, leaving by Enter saves; Escape restores.
        QVERIFY(press("projectDescription-text"));
        QTRY_VERIFY(item("projectDescription-field") && item("projectDescription-field")->hasActiveFocus());
        QTest::keySequence(m_window.get(), QKeySequence::SelectAll);
        typeText(m_window.get(), "Ship it");
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        // Waited for rather than compared at once, since the save follows leaving the field.
        QTRY_COMPARE(stores().projects().findProject("p1")->description, "Ship it");
        QVERIFY(press("projectGoal-text"));
        QTRY_VERIFY(item("projectGoal-field") && item("projectGoal-field")->hasActiveFocus());
        // With no select-all, "more" would be added to the goal; Escape keeps the stored goal and
        // brings back the text view.
        typeText(m_window.get(), "more");
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTRY_VERIFY(item("projectGoal-text"));
        QCOMPARE(stores().projects().findProject("p1")->goal, "Ten thousand sign-ups");

        // The personal chip moves the project out of the workspace scope.
        QVERIFY(press("areaChip-personal"));
        QVERIFY(m_fixture->settle());
        p = stores().projects().findProject("p1");
        QVERIFY(p->isPersonal());
        QVERIFY(p->areaIds.isEmpty());
        QVERIFY(!QFileInfo::exists(folder("launch")));
        // The folder keeps its slug and moves under the vault's Personal scope.
        QVERIFY(QFileInfo::exists(m_fixture->vaultPath + "/Personal/Projects/launch/launch.md"));
        // A personal project has no areas, so the area choices leave the panel.
        QTRY_VERIFY(!item("areaChoices"));
    }

    // On a narrow window the side panel gives way to a details card, and the areas,
    // description and goal wait for the details toggle.
    void narrowWindowHidesDetails()
    {
        // Narrower than the 1280 the window opens at, and set before the project page is opened.
        m_window->resize(980, 820);
        openProject("p1");
        QTRY_VERIFY(item("detailsToggle"));
        // The side panel is not there, and the description stays hidden until the toggle is
        // pressed.
        QVERIFY(!item("projectSidePanel"));
        QVERIFY(!item("projectDescription-text"));
        QVERIFY(press("detailsToggle"));
        QTRY_VERIFY(item("projectDescription-text"));
        QVERIFY(item("projectArea-a-m"));
        QVERIFY(item("statusChoices"));
        // There is no settle here: the new status is in the store as soon as the click returns.
        QVERIFY(press("areaChip-completed"));
        QCOMPARE(stores().projects().findProject("p1")->status, model::ProjectStatus::Completed);
    }

    // From the areas list to an area, on to its project, and back to the area.
    void openAnAreaAndItsProject()
    {
        // This time the route goes through the sidebar's Areas entry, not through the navigation
        // model.
        QVERIFY(press("navEntry_Areas"));
        QTRY_COMPARE(nav()->kind(), PageKind::Areas);
        QVERIFY(press("areaEntry-a-m"));
        QTRY_VERIFY(item("areaPage"));
        QCOMPARE(nav()->headerTitle(), "Marketing");
        // The counts use singular and plural forms: the one project is Launch, and no tasks exist
        // yet.
        QCOMPARE(item("areaProjectCount")->property("text").toString(), "1 project");
        QCOMPARE(item("areaTaskCount")->property("text").toString(), "0 tasks");
        // A task added on the area's board goes to its first project's new "Tasks" run.
        QVERIFY(press("quickAdd-pending-open"));
        QTRY_VERIFY(item("quickAdd-pending-field") && item("quickAdd-pending-field")->hasActiveFocus());
        typeText(m_window.get(), "Plan posts");
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_COMPARE(item("areaTaskCount")->property("text").toString(), "1 task");
        // The newest task in the store is the one just added.
        const model::Task &added = stores().tasks().tasks().last();
        QCOMPARE(added.areaId.value_or(""), "a-m");
        // findById gives null for an unknown id, hence the check before the run is read; the run
        // belongs to p1, the area's only project.
        const model::FlowRun *run = stores().runs().findById(added.workflowRunId);
        QVERIFY(run);
        QCOMPARE(run->projectId, "p1");
        QCOMPARE(run->areaId.value_or(""), "a-m");
        shoot("area");

        // Opening the project from the area lets the back button return to that area, with its id
        // restored in the parameters.
        QVERIFY(press("areaProject-p1"));
        QTRY_VERIFY(item("projectPage"));
        QCOMPARE(nav()->headerTitle(), "Launch");
        QVERIFY(item("projectArea-a-m"));
        shoot("project");
        QVERIFY(press("backButton"));
        QTRY_COMPARE(nav()->kind(), PageKind::Area);
        QCOMPARE(nav()->params().value("areaId").toString(), "a-m");

        // An area without projects files the task under no run.
        nav()->navigate(PageKind::Area, { { "areaId", "a-e" } });
        QTRY_VERIFY(item("areaPage"));
        QVERIFY(press("quickAdd-backlog-open"));
        QTRY_VERIFY(item("quickAdd-backlog-field") && item("quickAdd-backlog-field")->hasActiveFocus());
        typeText(m_window.get(), "Audit");
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        // The store now holds two tasks, the Marketing one and this one, which keeps its area.
        QTRY_COMPARE(stores().tasks().tasks().size(), 2);
        QCOMPARE(stores().tasks().tasks().last().workflowRunId, QString());
        QCOMPARE(stores().tasks().tasks().last().areaId.value_or(""), "a-e");

        // Unknown ids lead to not-found states, and the header falls back to the plain word Area.
        nav()->navigate(PageKind::Area, { { "areaId", "gone" } });
        QTRY_VERIFY(item("areaNotFound"));
        QCOMPARE(nav()->headerTitle(), "Area");
        nav()->navigate(PageKind::Project, { { "projectId", "gone" } });
        QTRY_VERIFY(item("projectNotFound"));
    }
};

// QTEST_MAIN creates an application object that can show the window and run QML.
QTEST_MAIN(tst_projectpages)
#include "tst_projectpages.moc"
