// The real main layout loaded offscreen and driven by objectName: the shortcut table (with and
// without Shift, inside a focused text field), the drag strip's 56/57-pixel boundary and the
// search button, switching workspaces, Projects → Back, header title editing, the unread badge
// and the notifications panel. Screenshots of the layout, expanded and collapsed, in both themes
// go to the build folder's "screenshots".
#include "QmlItems.h"

#include "frame/layout/LayoutActivity.h"
#include "frame/layout/LayoutServices.h"
#include "frame/layout/LayoutViewModel.h"
#include "frame/layout/PageTable.h"
#include "frame/updates/UpdateHost.h"
#include "frame/updates/UpdateState.h"
#include "host/FileService.h"
#include "host/Preferences.h"
#include "host/SqlService.h"
#include "host/SystemAppearance.h"
#include "model/stores/Stores.h"
#include "ui/Theme.h"
#include "ui/UiSetup.h"
#include "vault/ProjectFile.h"
#include "vault/VaultLayout.h"
#include "vault/VaultSession.h"

#include <QDir>
#include <QFont>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

// Links in the statically built QML modules the main layout and its pages import.
Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_StoresPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_LayoutPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Work_TasksPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Work_FlowsPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Work_ProjectsPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_OfficePlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_PalettePlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_UpdatesPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Cloud_VoicePlugin)

using namespace tw;
using tw::frame::PageKind;

namespace {

// A TextInput named "probeField" sits above the layout, so shortcutsInsideTextField can give a
// text field focus and check the shortcuts still act.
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
    TextInput {
        objectName: "probeField"
        x: 400; y: 300; width: 200; height: 30
    }
}
)";

// Only the id and name are set; the other fields keep their defaults.
model::Workspace workspace(const QString &id, const QString &name)
{
    model::Workspace w;
    w.id = id;
    w.name = name;
    return w;
}

// Records what the layout started and stopped, in order.
struct RecordingServices : frame::LayoutServices, stores::AgentHooks {
    // Each call the layout makes is appended in order, so tests compare both order and count. The
    // watcher line carries the vault path it was given.
    QStringList calls;
    void startVaultWatcher(const QString &vaultPath) override
    {
        calls << QStringLiteral("watch ") + vaultPath;
    }
    void stopVaultWatcher() override { calls << QStringLiteral("unwatch"); }
    void startPeriodicSync() override { calls << QStringLiteral("sync"); }
    void stopPeriodicSync() override { calls << QStringLiteral("unsync"); }
    void resumeInFlightAgentTasks() override { calls << QStringLiteral("resume"); }
};

} // namespace

// The cases up to screenshots drive the window that init builds over m_stores and m_model. The
// cases from pageChangeResets on build their own Stores and LayoutViewModel on fresh Preferences
// and use no window unless they say so.
class LayoutTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void shortcuts_data();
    void shortcuts();
    void shortcutsInsideTextField();
    void dragStrip_data();
    void dragStrip();
    void workspaceSwitchLandsOnDashboard();
    void projectsBackReturnsToProject();
    void emptyTaskTitleRestoresOld();
    void personalBoardInTheLayout();
    void escapeRestoresTitle();
    void badgeAndPanel();
    void sidebarCollapse();
    void sidebarListScrollsAtMinimumHeight();
    void titleShrinksWhenScrolled();
    void tooltips_data();
    void tooltips();
    void bellTooltipHiddenWhilePanelOpen();
    void searchChipOnHover();
    void switcherByKeyboard();
    void notificationsByKeyboard();
    void dialogKeepsTheKeys_data();
    void dialogKeepsTheKeys();
    void updateBannerShows();
    void screenshots();
    // The view model alone, on stores of its own.
    void pageChangeResets();
    void modelWorkspaceSwitch();
    void backFromStores();
    void titleCommit();
    void recordTitlesFollowRenames();
    void resetGivesAFreshLayout();
    void activityFollowsVisibility();
    void projectTitleRenamesItsFolder_data();
    void projectTitleRenamesItsFolder();

    // Every row of the page table, shown in the real layout.
    void everyPageLoads_data();
    void everyPageLoads();

private:
    frame::NavigationModel *nav() const { return m_model->navigation(); }
    // A boolean of the layout or its overlays by property name.
    bool flag(const char *name) const
    {
        const QVariant overlay = m_model->overlays()->property(name);
        return overlay.isValid() ? overlay.toBool() : m_model->property(name).toBool();
    }
    // Looks up by objectName under the window's content item with findItem, as DocsViewWindow's
    // anyItem does.
    QQuickItem *item(const QString &name) const;
    bool hasFocus(const QString &name) const
    {
        QQuickItem *it = item(name);
        return it && it->hasActiveFocus();
    }
    // Data rows hold keys as int; the cast turns them back into Qt::Key.
    void key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(m_window.get(), Qt::Key(key), modifiers);
    }
    void click(const QString &name);
    void shoot(const QString &name);

    host::Preferences m_preferences;
    host::SystemAppearance m_appearance;
    std::unique_ptr<ui::Theme> m_theme;
    std::unique_ptr<QQmlEngine> m_engine;
    // Pinned in init, so relative times come out fixed: notifications stamped 30 minutes before it
    // read "30m ago".
    model::Clock m_clock;
    host::SqlService m_sql;
    // m_sql is declared first, so it is built before the session that is given it, and outlives
    // it.
    vault::VaultSession m_session { m_sql };
    // These three are rebuilt in init for every case and dropped in cleanup.
    std::unique_ptr<stores::Stores> m_stores;
    std::unique_ptr<frame::LayoutViewModel> m_model;
    std::unique_ptr<QQuickWindow> m_window;
};

void LayoutTest::initTestCase()
{
    // Theme and engine are made once and shared by all cases; only the window over them is rebuilt
    // each time.
    m_theme = std::make_unique<ui::Theme>(&m_preferences, &m_appearance);
    m_engine = std::make_unique<QQmlEngine>();
    ui::installUi(*m_engine, m_theme.get());
    QDir().mkpath(QStringLiteral(TW_SCREENSHOT_DIR));
}

void LayoutTest::init()
{
    // Each case starts in the light theme, because badgeAndPanel, screenshots and tooltips change
    // it.
    m_theme->setPreference(QStringLiteral("light"));
    m_clock.pin(QDateTime(QDate(2026, 3, 2), QTime(9, 30)).toMSecsSinceEpoch());
    // Fresh stores for each case: two workspaces, one member, one project in ws-1 and one personal
    // task, so no case sees another's changes. The signed-in user below has the member's id u-1.
    m_stores = std::make_unique<stores::Stores>(m_preferences, m_clock, m_session);
    m_stores->workspaces().setWorkspaces({ workspace(QStringLiteral("ws-1"), QStringLiteral("Acme Corp")),
        workspace(QStringLiteral("ws-2"), QStringLiteral("Beta Labs")) });
    m_stores->workspaces().setMembers({},
        { model::WorkspaceUser {
            QStringLiteral("u-1"), QStringLiteral("Ada Lovelace"), QStringLiteral("ada@example.com"), {} } });
    model::Project project;
    project.id = QStringLiteral("proj-1");
    project.workspaceId = QStringLiteral("ws-1");
    project.name = QStringLiteral("Launch");
    m_stores->projects().setProjects({ project });
    model::Task task;
    task.id = QStringLiteral("task-1");
    task.isPersonal = true;
    task.title = QStringLiteral("Draft the brief");
    m_stores->tasks().setTasks({ task });

    m_model = std::make_unique<frame::LayoutViewModel>(*m_stores, nullptr, nullptr);
    m_model->setSignedInUser({ QStringLiteral("u-1"), QStringLiteral("Ada"), QStringLiteral("Ada Lovelace"),
        QStringLiteral("ada@example.com") });
    QQmlComponent component(m_engine.get());
    component.setData(windowQml, QUrl(QStringLiteral("qrc:/tests/LayoutWindow.qml")));
    QObject *created = component.createWithInitialProperties(
        { { QStringLiteral("layoutModel"), QVariant::fromValue(m_model.get()) } });
    // A failure here fails the case before its test function runs, and cleanup still runs.
    QVERIFY2(created, qPrintable(component.errorString()));
    m_window.reset(qobject_cast<QQuickWindow *>(created));
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void LayoutTest::cleanup()
{
    // The window goes first because its QML binds to the model, and the model before the stores it
    // reads.
    m_window.reset();
    m_model.reset();
    m_stores.reset();
}

// The height of the popup that shows the item `name`.
static qreal popupHeight(QQuickItem *inside)
{
    // Walks up the parent items to the first popup item. The result is -1 when `inside` is null or
    // not in a popup, so a comparison with a positive height fails.
    for (QQuickItem *it = inside; it; it = it->parentItem()) {
        if (it->inherits("QQuickPopupItem"))
            return it->height();
    }
    return -1;
}

QQuickItem *LayoutTest::item(const QString &name) const
{
    return findItem(m_window->contentItem(), name);
}

void LayoutTest::click(const QString &name)
{
    QVERIFY2(clickItem(m_window.get(), item(name)), qPrintable(name));
}

void LayoutTest::shoot(const QString &name)
{
    // A failed QVERIFY here returns only from this helper; the failure is still recorded for the
    // case.
    QTest::mouseMove(m_window.get(), QPoint(640, 700)); // off the controls: no hover colours
    QTest::qWait(300); // let the width and colour transitions finish
    const QImage image = m_window->grabWindow();
    QVERIFY(!image.isNull());
    QVERIFY(image.save(QStringLiteral(TW_SCREENSHOT_DIR "/layout-%1.png").arg(name)));
}

// An update service that always finds one release and installs nothing.
struct OneReleaseHost : frame::UpdateHost {
    // check finds a release at once through a ready future; download always fails and restart
    // succeeds, so nothing is ever installed.
    QFuture<host::Result<std::optional<frame::UpdateInfo>>> check() override
    {
        return QtFuture::makeReadyFuture(
            host::Result<std::optional<frame::UpdateInfo>>(std::optional(frame::UpdateInfo {
                QStringLiteral("0.2.0"), QStringLiteral("0.1.0"), {}, QStringLiteral("Notes") })));
    }
    QFuture<host::Status> downloadAndInstall(frame::DownloadEvents) override
    {
        return QtFuture::makeReadyFuture(host::Status::failure(QStringLiteral("not in this test")));
    }
    host::Status restart() override { return {}; }
};

// The layout shows the update banner of the state it is given, over the page.
void LayoutTest::updateBannerShows()
{
    // The state is a local, so it is detached from the model before the function returns.
    OneReleaseHost host;
    frame::UpdateState updates(host);
    m_model->setUpdates(&updates);
    updates.checkNow();
    // With a ready future, checkNow reaches Available without a network round trip; the banner
    // host's Loader then gets an item with a height.
    QTRY_COMPARE(updates.phase(), frame::UpdateState::Phase::Available);
    QQuickItem *bannerHost = item(QStringLiteral("updateBannerHost"));
    QVERIFY(bannerHost);
    QTRY_VERIFY(bannerHost->property("item").value<QQuickItem *>());
    QTRY_VERIFY(bannerHost->property("item").value<QQuickItem *>()->height() > 0);
    m_model->setUpdates(nullptr);
    // With no update state, the banner's Loader drops its item.
    QTRY_VERIFY(!bannerHost->property("item").value<QQuickItem *>());
}

void LayoutTest::shortcuts_data()
{
    // Rows name the keys with ⌘; they are sent with Control, which Qt maps to Command on macOS.
    // "flagName" names the one overlay flag expected on; empty means none.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<PageKind>("page");
    QTest::addColumn<QString>("flagName");
    QTest::newRow("⌘⇧H") << int(Qt::Key_H) << true << PageKind::Dashboard << "";
    QTest::newRow("⌘⇧P") << int(Qt::Key_P) << true << PageKind::Projects << "";
    QTest::newRow("⌘⇧W") << int(Qt::Key_W) << true << PageKind::FlowTemplates << "";
    QTest::newRow("⌘⇧T") << int(Qt::Key_T) << true << PageKind::Teammates << "";
    QTest::newRow("⌘⇧D") << int(Qt::Key_D) << true << PageKind::Docs << "";
    QTest::newRow("⌘⇧B") << int(Qt::Key_B) << true << PageKind::BusinessContext << "";
    QTest::newRow("⌘,") << int(Qt::Key_Comma) << false << PageKind::Settings << "";
    QTest::newRow("⌘T") << int(Qt::Key_T) << false << PageKind::Areas << "newTaskOpen";
    // ⌘K opens the palette but ⌘⇧K is expected to do nothing: the page stays Areas and every flag
    // stays off.
    QTest::newRow("⌘K") << int(Qt::Key_K) << false << PageKind::Areas << "paletteOpen";
    QTest::newRow("⌘/") << int(Qt::Key_Slash) << false << PageKind::Areas << "shortcutSheetOpen";
    // The sidebar collapses both with and without Shift.
    QTest::newRow("⌘[") << int(Qt::Key_BracketLeft) << false << PageKind::Areas << "sidebarCollapsed";
    QTest::newRow("⌘⇧[") << int(Qt::Key_BracketLeft) << true << PageKind::Areas << "sidebarCollapsed";
    QTest::newRow("⌘⇧K") << int(Qt::Key_K) << true << PageKind::Areas << "";
}

void LayoutTest::shortcuts()
{
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(PageKind, page);
    QFETCH(QString, flagName);
    // Every row starts on Areas, so a row expecting Areas shows that the page did not change.
    nav()->navigate(PageKind::Areas);
    const Qt::KeyboardModifiers modifiers
        = shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
    QTest::keyClick(m_window.get(), Qt::Key(key), modifiers);
    QCOMPARE(nav()->kind(), page);
    // Exactly the row's flag is on and the other three are off, e.g. ⌘/ gives shortcutSheetOpen
    // true and newTaskOpen, paletteOpen and sidebarCollapsed false.
    for (const char *name : { "newTaskOpen", "paletteOpen", "shortcutSheetOpen", "sidebarCollapsed" })
        QCOMPARE(flag(name), flagName == QLatin1String(name));
    // Only rows whose flag toggles are pressed a second time; the new-task row is not.
    if (!flagName.isEmpty() && flagName != QLatin1String("newTaskOpen")) {
        QTest::keyClick(m_window.get(), Qt::Key(key), modifiers); // the same keys close it again
        QVERIFY(!flag(qPrintable(flagName)));
    }
}

void LayoutTest::shortcutsInsideTextField()
{
    QQuickItem *field = item(QStringLiteral("probeField"));
    QVERIFY(field);
    // Focus goes to a plain text field, then the shortcuts must still navigate and open the
    // dialog.
    field->forceActiveFocus();
    QVERIFY(field->hasActiveFocus());
    QTest::keyClick(m_window.get(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(nav()->kind(), PageKind::Teammates);
    QTest::keyClick(m_window.get(), Qt::Key_T, Qt::ControlModifier);
    QVERIFY(m_model->overlays()->newTaskOpen());
    // The new-task dialog takes the keys, its title empty: the shortcut left no letter there;
    // Escape closes it.
    QTRY_VERIFY(
        item(QStringLiteral("newTaskTitle")) && item(QStringLiteral("newTaskTitle"))->hasActiveFocus());
    QCOMPARE(item(QStringLiteral("newTaskTitle"))->property("text").toString(), QString());
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    QTRY_VERIFY(!m_model->overlays()->newTaskOpen());
    field->forceActiveFocus();
    // Ordinary typing still reaches the field; the shortcuts left no letters behind.
    QTest::keyClick(m_window.get(), Qt::Key_A);
    // A single "a" shows that neither Ctrl+Shift+T nor Ctrl+T inserted a letter into the field.
    QCOMPARE(field->property("text").toString(), QStringLiteral("a"));
}

void LayoutTest::dragStrip_data()
{
    // With an empty target the press lands at x 700 and the row's y. With a named target the press
    // is at the item's centre, and a y of -1 keeps the centre's y.
    QTest::addColumn<QString>("target"); // "" for empty header space
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<bool>("panelOpen"); // the notifications panel open before the press
    // 56 and 57 fix the strip's lower edge: a press at y 56 moves the window, one at 57 does not.
    QTest::newRow("header at 56") << "" << 56 << true << false;
    QTest::newRow("header at 57") << "" << 57 << false << false;
    QTest::newRow("header at 5") << "" << 5 << true << false;
    // The strip also reaches over the top of the sidebar.
    QTest::newRow("sidebar top at 30") << "sidebar" << 30 << true << false;
    // A press on the search button goes to the button, not the strip: no move, and the palette
    // opens.
    QTest::newRow("search button") << "searchButton" << -1 << false << false;
    // An open popup covers the window with its layer; presses outside it still find the strip
    // and the buttons, and still close the panel.
    QTest::newRow("header at 56, panel open") << "" << 56 << true << true;
    QTest::newRow("search button, panel open") << "searchButton" << -1 << false << true;
    QTest::newRow("bell, panel open") << "bellButton" << -1 << false << true;
}

void LayoutTest::dragStrip()
{
    QFETCH(QString, target);
    QFETCH(int, y);
    QFETCH(bool, moves);
    QFETCH(bool, panelOpen);
    // Each row starts on Areas so the header's layout is the same for all rows.
    nav()->navigate(PageKind::Areas);
    if (panelOpen) {
        click(QStringLiteral("bellButton"));
        QTRY_VERIFY(m_model->overlays()->notificationsOpen());
    }
    QPoint point;
    if (target.isEmpty()) {
        point = QPoint(700, y); // between the title and the header's buttons
    } else {
        QQuickItem *it = item(target);
        QVERIFY(it);
        const QPointF centre = it->mapToScene(QPointF(it->width() / 2, it->height() / 2));
        point = QPoint(int(centre.x()), y >= 0 ? y : int(centre.y()));
    }
    // windowMoves counts the moves the strip started; one press and release must add exactly 1 or
    // 0.
    const int before = m_model->shortcuts()->windowMoves();
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, point);
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, point);
    QCOMPARE(m_model->shortcuts()->windowMoves() - before, moves ? 1 : 0);
    if (target == QLatin1String("searchButton"))
        QVERIFY(m_model->overlays()->paletteOpen()); // the press went to the button
    // A press anywhere outside the open panel, strip or button, also closes it.
    if (panelOpen)
        QTRY_VERIFY(!m_model->overlays()->notificationsOpen());
}

void LayoutTest::workspaceSwitchLandsOnDashboard()
{
    // Starts away from the Dashboard so the switch's navigation is seen.
    nav()->navigate(PageKind::Docs);
    click(QStringLiteral("workspaceSwitcher"));
    QTRY_VERIFY(
        item(QStringLiteral("workspaceRow_ws-2")) && item(QStringLiteral("workspaceRow_ws-2"))->isVisible());
    // A short wait lets the popup's opening settle before its height is read; it must be more than
    // 60 pixels.
    QTest::qWait(50);
    QVERIFY(popupHeight(item(QStringLiteral("workspaceRow_ws-2"))) > 2 * 30);
    shoot(QStringLiteral("switcher-light"));
    click(QStringLiteral("workspaceRow_ws-2"));
    // Choosing another workspace both activates it and navigates to the Dashboard.
    QCOMPARE(m_stores->workspaces().activeWorkspaceId(), QStringLiteral("ws-2"));
    QCOMPARE(nav()->kind(), PageKind::Dashboard);
}

void LayoutTest::projectsBackReturnsToProject()
{
    // The back button must return to the project with its projectId, not just to the page kind.
    nav()->navigate(PageKind::Project, { { QStringLiteral("projectId"), QStringLiteral("proj-1") } });
    click(QStringLiteral("navEntry_Projects"));
    QCOMPARE(nav()->kind(), PageKind::Projects);
    QTRY_VERIFY(item(QStringLiteral("backButton"))->isVisible());
    click(QStringLiteral("backButton"));
    QCOMPARE(nav()->kind(), PageKind::Project);
    QCOMPARE(nav()->params().value(QStringLiteral("projectId")).toString(), QStringLiteral("proj-1"));
}

// "My tasks" as the layout shows it: a card opens its task page, whose back button returns to
// the board; a column's "Add task" opens the new-task dialog as a personal task of that status.
void LayoutTest::personalBoardInTheLayout()
{
    // task-1 is made a pending task assigned to the signed-in member u-1, so it shows on the "My
    // tasks" board as a card.
    stores::TaskChanges mine;
    mine.assigneeType = model::AssigneeKind::Human;
    mine.assigneeId = QStringLiteral("u-1");
    mine.status = model::TaskStatus::Pending;
    m_stores->tasks().updateTask(QStringLiteral("task-1"), mine);
    nav()->navigate(PageKind::PersonalTasks);
    QTRY_VERIFY(item(QStringLiteral("taskCard-task-1")));
    QQuickItem *card = item(QStringLiteral("taskCard-task-1"));
    // The click lands 14 pixels below the card's top, near its title, on its horizontal middle.
    QTest::mouseClick(
        m_window.get(), Qt::LeftButton, {}, card->mapToScene(QPointF(card->width() / 2, 14)).toPoint());
    QCOMPARE(nav()->kind(), PageKind::Task);
    QCOMPARE(nav()->params().value(QStringLiteral("taskId")).toString(), QStringLiteral("task-1"));
    QTRY_VERIFY(item(QStringLiteral("taskPage")));
    nav()->goBack();
    QCOMPARE(nav()->kind(), PageKind::PersonalTasks);

    // A column's add button opens the new-task dialog preset to that column's status and the
    // personal destination, and the dialog takes focus.
    QTRY_VERIFY(item(QStringLiteral("addTask-review")));
    click(QStringLiteral("addTask-review"));
    QVERIFY(m_model->overlays()->newTaskOpen());
    QCOMPARE(m_model->overlays()->newTaskStatus(), QStringLiteral("review"));
    QCOMPARE(m_model->overlays()->newTaskDestination(), QStringLiteral("personal"));
    QTRY_VERIFY(hasFocus(QStringLiteral("newTaskTitle")));
    QCOMPARE(item(QStringLiteral("newTaskFlow"))->property("text").toString(), QStringLiteral("Personal"));
    key(Qt::Key_Escape);
    QTRY_VERIFY(!m_model->overlays()->newTaskOpen());
}

void LayoutTest::emptyTaskTitleRestoresOld()
{
    // The title field starts with the task's stored title, "Draft the brief".
    nav()->navigate(PageKind::Task, { { QStringLiteral("taskId"), QStringLiteral("task-1") } });
    QQuickItem *field = item(QStringLiteral("titleField"));
    QVERIFY(field && field->isVisible());
    QCOMPARE(field->property("text").toString(), QStringLiteral("Draft the brief"));
    click(QStringLiteral("titleField"));
    QVERIFY(field->hasActiveFocus());
    QTest::keySequence(m_window.get(), QKeySequence::SelectAll);
    QTest::keyClick(m_window.get(), Qt::Key_Backspace);
    QCOMPARE(field->property("text").toString(), QString());
    // Committing an empty title puts the old one back, in both the field and the store.
    QTest::keyClick(m_window.get(), Qt::Key_Return);
    QCOMPARE(field->property("text").toString(), QStringLiteral("Draft the brief"));
    QCOMPARE(m_stores->tasks().findById(QStringLiteral("task-1"))->title, QStringLiteral("Draft the brief"));

    click(QStringLiteral("titleField"));
    QTest::keySequence(m_window.get(), QKeySequence::SelectAll);
    // Select-all then typing replaces the title; Return stores the new one.
    typeText(m_window.get(), QStringLiteral("Final brief"));
    QTest::keyClick(m_window.get(), Qt::Key_Return);
    QCOMPARE(m_stores->tasks().findById(QStringLiteral("task-1"))->title, QStringLiteral("Final brief"));
}

void LayoutTest::escapeRestoresTitle()
{
    nav()->navigate(PageKind::Task, { { QStringLiteral("taskId"), QStringLiteral("task-1") } });
    QQuickItem *field = item(QStringLiteral("titleField"));
    click(QStringLiteral("titleField"));
    typeText(m_window.get(), QStringLiteral(" more"));
    // Escape drops the typed text and the field's focus; the store keeps the old title.
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    QVERIFY(!field->hasActiveFocus());
    QCOMPARE(field->property("text").toString(), QStringLiteral("Draft the brief"));
    QCOMPARE(m_stores->tasks().findById(QStringLiteral("task-1"))->title, QStringLiteral("Draft the brief"));
}

void LayoutTest::badgeAndPanel()
{
    // The badge exists but is hidden with no notifications.
    QQuickItem *badge = item(QStringLiteral("unreadBadge"));
    QVERIFY(badge);
    QVERIFY(!badge->isVisible());
    // Nothing yet: the empty state, no "Mark all read".
    m_theme->setPreference(QStringLiteral("dark"));
    click(QStringLiteral("bellButton"));
    QTRY_VERIFY(item(QStringLiteral("notificationsEmpty")));
    QCOMPARE(item(QStringLiteral("notificationsEmpty"))->property("text").toString(),
        QStringLiteral("Nothing yet"));
    QVERIFY(!item(QStringLiteral("markAllRead"))->isVisible());
    shoot(QStringLiteral("notifications-empty-dark"));
    click(QStringLiteral("bellButton"));
    QTRY_VERIFY(!m_model->overlays()->notificationsOpen());
    m_theme->setPreference(QStringLiteral("light"));
    // 150 notifications, all unread; only the last, n-149, names a task.
    for (int i = 0; i < 150; ++i) {
        model::Notification note;
        note.id = QStringLiteral("n-%1").arg(i);
        note.title = QStringLiteral("Note %1").arg(i);
        note.body = QStringLiteral("Body of note %1").arg(i);
        note.createdAt = QStringLiteral("2026-03-02T09:00:00.000");
        if (i == 149)
            note.taskId = QStringLiteral("task-1");
        m_stores->notifications().addNotification(note);
    }
    QVERIFY(badge->isVisible());
    // Counts above 99 show as "99+".
    QCOMPARE(m_model->notifications()->unreadBadge(), QStringLiteral("99+"));
    frame::NotificationsPanelModel *panel = m_model->notifications();
    // Row 0 is the newest; created 30 minutes before the pinned clock, it reads "30m ago".
    QCOMPARE(
        panel->data(panel->index(0, 0), panel->roleNames().key("age")).toString(), QStringLiteral("30m ago"));

    click(QStringLiteral("bellButton"));
    QTRY_VERIFY(m_model->overlays()->notificationsOpen());
    shoot(QStringLiteral("notifications-light"));
    // The panel is as tall as its heading and its list of at most 384 pixels.
    QTRY_COMPARE(popupHeight(item(QStringLiteral("notificationsList"))), 44.0 + 384.0);

    // The newest entry names the task: it opens it, marks it read and closes the panel.
    click(QStringLiteral("notification_n-149"));
    QCOMPARE(nav()->kind(), PageKind::Task);
    QTRY_VERIFY(!m_model->overlays()->notificationsOpen());
    // Opening the entry marks it read: 150 - 1 = 149 unread.
    QCOMPARE(m_stores->notifications().unreadCount(), 149);

    click(QStringLiteral("bellButton"));
    QTRY_VERIFY(m_model->overlays()->notificationsOpen());
    // A short wait lets the reopened panel settle before its button is clicked.
    QTest::qWait(50);
    click(QStringLiteral("markAllRead"));
    QCOMPARE(m_stores->notifications().unreadCount(), 0);
    QVERIFY(!badge->isVisible());
    click(QStringLiteral("bellButton")); // the bell closes it again
    QTRY_VERIFY(!m_model->overlays()->notificationsOpen());
}

void LayoutTest::sidebarCollapse()
{
    // 224 pixels wide expanded, 48 collapsed. QTRY waits out the width animation in both
    // directions.
    QQuickItem *sidebar = item(QStringLiteral("sidebar"));
    QCOMPARE(sidebar->width(), 224.0);
    click(QStringLiteral("collapseButton"));
    QVERIFY(m_model->sidebarCollapsed());
    QTRY_COMPARE(sidebar->width(), 48.0);
    // Collapsed, the sidebar shows an expand button in place of the collapse button.
    click(QStringLiteral("expandButton"));
    QTRY_COMPARE(sidebar->width(), 224.0);
}

void LayoutTest::sidebarListScrollsAtMinimumHeight()
{
    // At 900 by 600 the navigation list cannot show all its entries, so the last one, "My tasks",
    // starts out of view.
    m_window->resize(900, 600);
    QQuickItem *list = item(QStringLiteral("sidebarNavigation"));
    QQuickItem *last = item(QStringLiteral("navEntry_My tasks"));
    QQuickItem *hint = item(QStringLiteral("sidebarMoreBelow"));
    QVERIFY(list && last && hint);
    // True only when the whole last entry lies inside the list's scene rectangle; a partly shown
    // entry does not count.
    const auto lastShown = [&] {
        const QRectF shown = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        return shown.contains(last->mapRectToScene(QRectF(0, 0, last->width(), last->height())));
    };
    // The list must have shrunk below 500 pixels before the check that its last entry is hidden
    // means anything.
    QTRY_VERIFY(list->height() < 600 - 100);
    QVERIFY(!lastShown());
    QVERIFY(hint->isVisible()); // more lies below

    // The wheel scrolls the list to its end.
    const QPoint over = list->mapToScene(QPointF(list->width() / 2, list->height() / 2)).toPoint();
    // Sends up to 10 wheel events of one standard step down (angle delta -120), stopping once the
    // last entry is in view.
    for (int i = 0; i < 10 && !lastShown(); ++i) {
        QWheelEvent wheel(over, m_window->mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_window.get(), &wheel);
        QTest::qWait(50);
    }
    QTRY_VERIFY(lastShown());
    // The "more below" hint hides once the end of the list is shown.
    QTRY_VERIFY(!hint->isVisible());
    click(QStringLiteral("navEntry_My tasks"));
    QCOMPARE(nav()->kind(), PageKind::PersonalTasks);

    // Back at the top, the keyboard reaching the last entry brings it into view.
    item(QStringLiteral("navEntry_Home"))->forceActiveFocus(Qt::TabFocusReason);
    // contentY 0 scrolls the list back to its top, hiding the last entry again before the keyboard
    // brings it back.
    list->setProperty("contentY", 0);
    QTRY_VERIFY(!lastShown());
    last->forceActiveFocus(Qt::TabFocusReason);
    QTRY_VERIFY(lastShown());
    // Back to the size the window was made with.
    m_window->resize(1280, 800);
}

// The popup item of the tooltip shown in the window, or null when none is.
static QQuickItem *shownTooltipItem(QQuickItem *root)
{
    // Depth-first search that skips invisible subtrees; it matches a popup item whose QObject
    // parent is a QQuickToolTip, so other popups such as the notifications panel are passed over.
    if (!root->isVisible())
        return nullptr;
    if (root->inherits("QQuickPopupItem") && root->parent() && root->parent()->inherits("QQuickToolTip"))
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = shownTooltipItem(child))
            return found;
    }
    return nullptr;
}

// The text of the tooltip shown in the window, or "" when none is.
static QString shownTooltip(QQuickItem *root)
{
    // The text is read from the ToolTip object, the popup item's parent.
    QQuickItem *tip = shownTooltipItem(root);
    return tip ? tip->parent()->property("text").toString() : QString();
}

static QRectF sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

void LayoutTest::tooltips_data()
{
    QTest::addColumn<bool>("collapsed");
    QTest::addColumn<QString>("target");
    // "" takes the expected text from entryTooltip(PageKind::Projects); "-" expects no tooltip at
    // all.
    QTest::addColumn<QString>("tooltip"); // "" : the entry's own, from the view model
    QTest::addColumn<QString>("clearOf"); // a neighbour the tooltip must not cover
    QTest::newRow("collapsed entry with a shortcut") << true << "navEntry_Projects"
                                                     << ""
                                                     << "navEntry_Overview";
    // An entry with no shortcut shows just its name.
    QTest::newRow("collapsed entry without one") << true << "navEntry_Areas"
                                                 << "Areas"
                                                 << "navEntry_Flows";
    QTest::newRow("overview, collapsed") << true << "navEntry_Overview"
                                         << "Overview (Ctrl+Shift+O)"
                                         << "navEntry_Home";
    QTest::newRow("expand") << true << "expandButton"
                            << "Expand sidebar"
                            << "settingsButtonCollapsed";
    QTest::newRow("collapse") << false << "collapseButton"
                              << "Collapse sidebar"
                              << "settingsButton";
    QTest::newRow("settings") << false << "settingsButton"
                              << "Settings"
                              << "collapseButton";
    QTest::newRow("search") << false << "searchButton"
                            << "Search (Ctrl+K)"
                            << "bellButton";
    // Expanded entries show their label, so no tooltip is expected on them.
    QTest::newRow("expanded entry: none") << false << "navEntry_Projects"
                                          << "-"
                                          << "";
}

void LayoutTest::tooltips()
{
    QFETCH(bool, collapsed);
    QFETCH(QString, target);
    QFETCH(QString, tooltip);
    QFETCH(QString, clearOf);
    if (tooltip.isEmpty())
        tooltip = m_model->entryTooltip(PageKind::Projects);
    // The width is awaited so the target is hovered where it settles, not mid-animation.
    m_model->setSidebarCollapsed(collapsed);
    QTRY_COMPARE(item(QStringLiteral("sidebar"))->width(), collapsed ? 48.0 : 224.0);
    QQuickItem *it = item(target);
    QVERIFY(it);
    QTest::mouseMove(m_window.get(), it->mapToScene(QPointF(it->width() / 2, it->height() / 2)).toPoint());
    // 500 ms is past the tooltips' 300 ms delay, so an empty result means none will appear.
    if (tooltip == QLatin1String("-")) {
        QTest::qWait(500); // longer than the tooltips' 300 ms
        QCOMPARE(shownTooltip(m_window->contentItem()), QString());
        return;
    }
    QTRY_COMPARE(shownTooltip(m_window->contentItem()), tooltip);
    // Placed clear of its control and the neighbour, right of the rail when collapsed, and drawn
    // on the theme's popover surface.
    QQuickItem *tip = shownTooltipItem(m_window->contentItem());
    // Opacity 1 means any fade-in has finished, so the pixel read below is the tooltip's own
    // colour.
    QTRY_COMPARE(tip->opacity(), 1.0);
    const QRectF tipRect = sceneRect(tip);
    QVERIFY(!tipRect.intersects(sceneRect(it)));
    QQuickItem *neighbour = findVisibleItem(m_window->contentItem(), clearOf);
    QVERIFY2(neighbour, qPrintable(clearOf));
    QVERIFY(!tipRect.intersects(sceneRect(neighbour)));
    // When collapsed the tooltip lies right of the 48-pixel rail.
    if (collapsed)
        QVERIFY(tipRect.left() >= 48);
    // A point 3 pixels inside the tooltip's left edge, at its vertical middle, must have the
    // theme's popover colour.
    const QPoint inside = QPointF(tipRect.left() + 3, tipRect.center().y()).toPoint();
    QTRY_COMPARE(m_window->grabWindow().pixelColor(inside).rgb(), m_theme->popover().rgb());
    const QImage shot = m_window->grabWindow();
    // Named after the data tag with spaces turned to hyphens, e.g.
    // "layout-tooltip-expanded-entry:-none" is never written because that row returned earlier.
    shot.save(
        QStringLiteral(TW_SCREENSHOT_DIR "/layout-tooltip-%1.png")
            .arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))));
    // The mouse leaves the controls so no tooltip is left open for the next row.
    QTest::mouseMove(m_window.get(), QPoint(640, 700));
}

void LayoutTest::bellTooltipHiddenWhilePanelOpen()
{
    QQuickItem *bell = item(QStringLiteral("bellButton"));
    click(QStringLiteral("bellButton"));
    QTRY_VERIFY(m_model->overlays()->notificationsOpen());
    // While the panel is open, hovering the bell shows no tooltip even after the delay.
    QTest::mouseMove(m_window.get(), bell->mapToScene(QPointF(10, 10)).toPoint());
    QTest::qWait(500); // longer than the tooltips' 300 ms
    QCOMPARE(shownTooltip(m_window->contentItem()), QString());
    click(QStringLiteral("bellButton"));
    QTRY_VERIFY(!m_model->overlays()->notificationsOpen());
    // Once the panel closes, the tooltip appears with the mouse still over the bell.
    QTRY_COMPARE(shownTooltip(m_window->contentItem()), QStringLiteral("Notifications"));
}

void LayoutTest::titleShrinksWhenScrolled()
{
    nav()->navigate(PageKind::Areas);
    QQuickItem *plain = item(QStringLiteral("headerTitle"));
    QVERIFY(plain);
    // 24 pixels unscrolled, 18 scrolled.
    QCOMPARE(plain->property("font").value<QFont>().pixelSize(), 24);
    nav()->setScrolled(true);
    QTRY_COMPARE(plain->property("font").value<QFont>().pixelSize(), 18);
    // A new page starts unscrolled; the editable title follows the same sizes.
    nav()->navigate(PageKind::Task, { { QStringLiteral("taskId"), QStringLiteral("task-1") } });
    QQuickItem *editable = item(QStringLiteral("titleField"));
    QVERIFY(editable);
    QTRY_COMPARE(editable->property("font").value<QFont>().pixelSize(), 24);
    nav()->setScrolled(true);
    QTRY_COMPARE(editable->property("font").value<QFont>().pixelSize(), 18);
}

void LayoutTest::searchChipOnHover()
{
    // Hovering the search button shows its tooltip and slides out the palette's shortcut chip;
    // leaving it folds the button back.
    QQuickItem *search = item(QStringLiteral("searchButton"));
    QQuickItem *chip = item(QStringLiteral("searchChip"));
    QVERIFY(search && chip);
    // Folded, the button is 32 pixels wide; hovered, it widens by the chip's width plus 6.
    QCOMPARE(search->width(), 32.0);
    QTest::mouseMove(m_window.get(), search->mapToScene(QPointF(16, 16)).toPoint());
    QTRY_COMPARE(
        shownTooltip(m_window->contentItem()), QStringLiteral("Search (%1)").arg(m_model->searchShortcut()));
    QVERIFY(chip->isVisible());
    QTRY_COMPARE(search->width(), 32.0 + chip->width() + 6);
    QTest::mouseMove(m_window.get(), QPoint(640, 700));
    QTRY_COMPARE(search->width(), 32.0);
}

void LayoutTest::switcherByKeyboard()
{
    // The list's rows in order; the keyboard starts on the active workspace's row and wraps.
    const QStringList rows { "workspaceRow_ws-1", "workspaceRow_ws-2", "workspaceAction_create",
        "workspaceAction_join" };
    // The active workspace comes from the shared preferences, so it may be either; the test starts
    // from whichever row it is.
    const QString active = m_stores->workspaces().activeWorkspaceId();
    const qsizetype at = rows.indexOf(QStringLiteral("workspaceRow_") + active);
    QVERIFY(at >= 0);
    nav()->navigate(PageKind::Docs);
    item(QStringLiteral("workspaceSwitcher"))->forceActiveFocus(Qt::TabFocusReason);

    // Return opens the list with focus on the active workspace's row.
    key(Qt::Key_Return);
    QTRY_VERIFY(hasFocus(rows[at]));
    key(Qt::Key_Escape);
    QTRY_VERIFY(!findVisibleItem(m_window->contentItem(), rows[at])); // the list closed
    QTRY_VERIFY(hasFocus(QStringLiteral("workspaceSwitcher")));
    // Focus returned by Escape shows the focus ring, which the screenshot records.
    QVERIFY(item(QStringLiteral("workspaceSwitcher"))->property("visualFocus").toBool());
    QTest::qWait(50);
    m_window->grabWindow().save(QStringLiteral(TW_SCREENSHOT_DIR "/layout-focus-ring.png"));

    // Space opens the list as Return does.
    key(Qt::Key_Space);
    QTRY_VERIFY(hasFocus(rows[at]));
    key(Qt::Key_Down);
    QVERIFY(hasFocus(rows[(at + 1) % rows.size()]));
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    // Up wraps past the first row. With at 0: Down gives 1, Up gives 0, Up again gives (0 + 4 - 1)
    // % 4 = 3, the join action.
    QVERIFY(hasFocus(rows[(at + rows.size() - 1) % rows.size()]));
    // To the other workspace's row and Enter: chosen, the list closed, the keyboard back home.
    const QString other = active == QLatin1String("ws-1") ? QStringLiteral("ws-2") : QStringLiteral("ws-1");
    // Steps down at most once per row until the other workspace's row has focus.
    for (int i = 0; i < rows.size() && !hasFocus(QStringLiteral("workspaceRow_") + other); ++i)
        key(Qt::Key_Down);
    key(Qt::Key_Return);
    QCOMPARE(m_stores->workspaces().activeWorkspaceId(), other);
    QCOMPARE(nav()->kind(), PageKind::Dashboard);
    // After a choice, focus returns to the switcher button.
    QTRY_VERIFY(hasFocus(QStringLiteral("workspaceSwitcher")));
}

void LayoutTest::notificationsByKeyboard()
{
    // Three notifications; only n-1 names a task.
    for (int i = 0; i < 3; ++i) {
        model::Notification note;
        note.id = QStringLiteral("n-%1").arg(i);
        note.title = QStringLiteral("Note %1").arg(i);
        note.createdAt = QStringLiteral("2026-03-02T09:00:00.000");
        if (i == 1)
            note.taskId = QStringLiteral("task-1");
        m_stores->notifications().addNotification(note);
    }
    item(QStringLiteral("bellButton"))->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    QTRY_VERIFY(m_model->overlays()->notificationsOpen());
    // The panel opens with focus on the newest entry, n-2.
    QTRY_VERIFY(hasFocus(QStringLiteral("notification_n-2"))); // newest first
    key(Qt::Key_Down);
    QVERIFY(hasFocus(QStringLiteral("notification_n-1")));
    key(Qt::Key_Down);
    // Down stops at the last entry instead of wrapping.
    key(Qt::Key_Down); // stays on the last
    QVERIFY(hasFocus(QStringLiteral("notification_n-0")));
    key(Qt::Key_Up);
    QVERIFY(hasFocus(QStringLiteral("notification_n-1")));
    key(Qt::Key_Escape);
    QTRY_VERIFY(!m_model->overlays()->notificationsOpen());
    // Escape closes the panel and returns focus to the bell.
    QTRY_VERIFY(hasFocus(QStringLiteral("bellButton")));

    // Enter on an entry that names a task opens it and closes the panel.
    key(Qt::Key_Return);
    QTRY_VERIFY(hasFocus(QStringLiteral("notification_n-2")));
    key(Qt::Key_Down);
    // Return on an entry that names a task opens it, closes the panel and marks that entry read.
    key(Qt::Key_Return);
    QCOMPARE(nav()->kind(), PageKind::Task);
    QTRY_VERIFY(!m_model->overlays()->notificationsOpen());
    QVERIFY(m_stores->notifications().findById(QStringLiteral("n-1"))->read);
}

void LayoutTest::dialogKeepsTheKeys_data()
{
    // Shortcuts that act on their own elsewhere; each must do nothing while a dialog is open.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::newRow("⌘⇧P") << int(Qt::Key_P) << true;
    QTest::newRow("⌘[") << int(Qt::Key_BracketLeft) << false;
    QTest::newRow("⌘K") << int(Qt::Key_K) << false;
    QTest::newRow("⌘T") << int(Qt::Key_T) << false;
    QTest::newRow("⌘,") << int(Qt::Key_Comma) << false;
}

void LayoutTest::dialogKeepsTheKeys()
{
    // This local int hides the member function key(), so the presses below call it as this->key.
    QFETCH(int, key);
    QFETCH(bool, shift);
    const Qt::KeyboardModifiers modifiers
        = shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
    // Areas with all four flags off: the state the shortcut must leave alone while the dialog is
    // open.
    const auto untouched = [this] {
        return nav()->kind() == PageKind::Areas && !flag("newTaskOpen") && !flag("paletteOpen")
            && !flag("shortcutSheetOpen") && !flag("sidebarCollapsed");
    };
    nav()->navigate(PageKind::Areas);
    click(QStringLiteral("workspaceSwitcher"));
    QTRY_VERIFY(findVisibleItem(m_window->contentItem(), QStringLiteral("workspaceAction_create")));
    QTest::qWait(50); // the list's opening settles
    // The switcher's create action opens the "New workspace" dialog with its field focused.
    click(QStringLiteral("workspaceAction_create"));
    QTRY_VERIFY(hasFocus(QStringLiteral("workspaceDialogField")));

    // "New workspace" is open: the shortcut does nothing behind it.
    this->key(key, modifiers);
    QVERIFY(untouched());
    QVERIFY(findVisibleItem(m_window->contentItem(), QStringLiteral("workspaceDialogField")));

    // Closed, the same keys act again.
    this->key(Qt::Key_Escape);
    QTRY_VERIFY(!findVisibleItem(m_window->contentItem(), QStringLiteral("workspaceDialogField")));
    // With the dialog closed the same keys change the page or a flag.
    this->key(key, modifiers);
    QVERIFY(!untouched());
}

void LayoutTest::screenshots()
{
    nav()->navigate(PageKind::Projects);
    // Each theme is photographed on Projects, expanded then collapsed; the loop ends in the dark
    // theme, which the dashboard shot keeps.
    for (const QString &theme : { QStringLiteral("light"), QStringLiteral("dark") }) {
        m_theme->setPreference(theme);
        m_model->setSidebarCollapsed(false);
        shoot(QStringLiteral("expanded-") + theme);
        m_model->setSidebarCollapsed(true);
        shoot(QStringLiteral("collapsed-") + theme);
    }
    m_model->setSidebarCollapsed(false);
    nav()->navigate(PageKind::Dashboard);
    shoot(QStringLiteral("dashboard-dark"));
}

void LayoutTest::pageChangeResets()
{
    // Own Preferences and Stores, so this model has no window and starts on the Dashboard with
    // nothing behind it.
    host::Preferences preferences;
    stores::Stores stores(preferences, m_clock, m_session);
    frame::LayoutViewModel layout(stores, nullptr, nullptr);
    QCOMPARE(layout.navigation()->kind(), PageKind::Dashboard);
    QVERIFY(!layout.navigation()->previous());

    layout.navigation()->navigate(
        PageKind::FlowRun, { { QStringLiteral("runId"), QStringLiteral("run-1") } });
    // A run page offers three header views; a chosen view survives a move to another run, but the
    // scrolled state does not.
    QCOMPARE(layout.navigation()->headerViews(), QStringList({ "board", "list", "doc" }));
    layout.navigation()->setHeaderView(QStringLiteral("list"));
    layout.navigation()->setScrolled(true);
    layout.navigation()->navigate(
        PageKind::FlowRun, { { QStringLiteral("runId"), QStringLiteral("run-2") } });
    QCOMPARE(layout.navigation()->headerView(), QStringLiteral("list")); // still a run page
    QVERIFY(!layout.navigation()->scrolled());
    layout.navigation()->navigate(
        PageKind::Project, { { QStringLiteral("projectId"), QStringLiteral("p") } });
    QCOMPARE(layout.navigation()->headerView(), QString()); // a project page offers no views
    QCOMPARE(layout.navigation()->previous()->kind, PageKind::FlowRun);
    // After a page without views, a run page starts again on its first view, "board", not the
    // "list" chosen earlier.
    layout.navigation()->navigate(
        PageKind::FlowRun, { { QStringLiteral("runId"), QStringLiteral("run-1") } });
    QCOMPARE(layout.navigation()->headerView(), QStringLiteral("board"));
    layout.navigation()->navigate(
        PageKind::Project, { { QStringLiteral("projectId"), QStringLiteral("p") } });
    // Projects reached from a project shows Back, and Back returns to that project with its
    // params.
    layout.navigation()->navigate(PageKind::Projects);
    QVERIFY(layout.navigation()->backVisible());
    layout.navigation()->goBack();
    QCOMPARE(layout.navigation()->kind(), PageKind::Project);
    QCOMPARE(
        layout.navigation()->params().value(QStringLiteral("projectId")).toString(), QStringLiteral("p"));

    // The new-task dialog's presets and the run it defaults to.
    layout.overlays()->openNewTask(QStringLiteral("pending"), QStringLiteral("personal"));
    QVERIFY(layout.overlays()->newTaskOpen());
    QCOMPARE(layout.overlays()->newTaskStatus(), QStringLiteral("pending"));
    // Closing the dialog clears its status and destination presets.
    layout.overlays()->closeNewTask();
    QCOMPARE(layout.overlays()->newTaskStatus(), QString());
    QCOMPARE(layout.overlays()->newTaskDestination(), QString());
}

void LayoutTest::modelWorkspaceSwitch()
{
    host::Preferences preferences;
    stores::Stores stores(preferences, m_clock, m_session);
    model::Workspace acme;
    acme.id = QStringLiteral("ws-1");
    acme.name = QStringLiteral("Acme");
    model::Workspace other = acme;
    other.id = QStringLiteral("ws-2");
    other.name = QStringLiteral("Other");
    stores.workspaces().setWorkspaces({ acme, other });
    frame::LayoutViewModel layout(stores, nullptr, nullptr);
    // The remembered active workspace may be either (the preferences outlive a case).
    const QString active = stores.workspaces().activeWorkspaceId();
    // Whichever workspace is active, the test uses the other one for the switch.
    const QString otherId = active == acme.id ? other.id : acme.id;
    layout.navigation()->navigate(PageKind::Docs);
    // Choosing the active workspace keeps the page; only a real switch navigates to the Dashboard.
    layout.workspaces()->chooseWorkspace(active); // already active: stays
    QCOMPARE(layout.navigation()->kind(), PageKind::Docs);
    layout.workspaces()->chooseWorkspace(otherId);
    QCOMPARE(layout.navigation()->kind(), PageKind::Dashboard);
    QCOMPARE(stores.workspaces().activeWorkspaceId(), otherId);
}

void LayoutTest::backFromStores()
{
    host::Preferences preferences;
    stores::Stores stores(preferences, m_clock, m_session);
    model::Project project;
    project.id = QStringLiteral("proj-1");
    project.workspaceId = QStringLiteral("ws-1");
    project.name = QStringLiteral("Launch");
    // A workspace project with one run, a task in that run and a personal task with no run.
    stores.projects().setProjects({ project });
    model::FlowRun run;
    run.id = QStringLiteral("run-1");
    run.projectId = project.id;
    run.name = QStringLiteral("Launch run");
    stores.runs().setRuns({ run });
    model::Task task;
    task.id = QStringLiteral("task-1");
    task.workflowRunId = run.id;
    task.title = QStringLiteral("Write copy");
    model::Task mine = task;
    mine.id = QStringLiteral("task-2");
    mine.workflowRunId.clear();
    mine.isPersonal = true;
    stores.tasks().setTasks({ task, mine });

    frame::LayoutViewModel layout(stores, nullptr, nullptr);
    // Back from a task goes to its run, from a run to the run's project, and from this project to
    // the Dashboard; the header title follows each page.
    layout.navigation()->navigate(PageKind::Task, { { QStringLiteral("taskId"), task.id } });
    QCOMPARE(layout.navigation()->headerTitle(), QStringLiteral("Write copy"));
    layout.navigation()->goBack();
    QCOMPARE(layout.navigation()->kind(), PageKind::FlowRun);
    QCOMPARE(layout.navigation()->headerTitle(), QStringLiteral("Launch run"));
    // On a run page the new-task dialog defaults to that run; on the project page, to the
    // project's first run.
    QCOMPARE(layout.overlays()->newTaskRunId(), run.id);
    layout.navigation()->goBack();
    QCOMPARE(layout.navigation()->kind(), PageKind::Project);
    QCOMPARE(layout.overlays()->newTaskRunId(), run.id); // the project's first run
    QCOMPARE(layout.navigation()->highlightedEntry(), int(PageKind::Projects));
    layout.navigation()->goBack(); // a workspace project without areas
    QCOMPARE(layout.navigation()->kind(), PageKind::Dashboard);
    layout.navigation()->navigate(PageKind::Task, { { QStringLiteral("taskId"), mine.id } });
    layout.navigation()->goBack();
    // Back from a personal task goes to the "My tasks" board.
    QCOMPARE(layout.navigation()->kind(), PageKind::PersonalTasks);
}

// The header's record titles follow renames of the template, run and area they show.
void LayoutTest::recordTitlesFollowRenames()
{
    // Each rename must emit titleChanged and change headerTitle while the renamed record is on
    // show.
    host::Preferences preferences;
    stores::Stores stores(preferences, m_clock, m_session);
    model::FlowTemplate flow;
    flow.id = QStringLiteral("tpl-1");
    stores.templates().setTemplates({ flow });
    model::FlowRun run;
    run.id = QStringLiteral("run-1");
    run.name = QStringLiteral("Sprint");
    stores.runs().setRuns({ run });
    model::Area area;
    area.id = QStringLiteral("area-1");
    area.name = QStringLiteral("Design");
    stores.projects().setAreas({ area });
    frame::LayoutViewModel layout(stores, nullptr, nullptr);
    frame::NavigationModel *navigation = layout.navigation();

    navigation->navigate(PageKind::FlowTemplate, { { QStringLiteral("templateId"), flow.id } });
    // The template has no name, so the header shows "New Flow".
    QCOMPARE(navigation->headerTitle(), QStringLiteral("New Flow"));
    QSignalSpy titles(navigation, &frame::NavigationModel::titleChanged);
    stores::TemplateChanges renameFlow;
    renameFlow.name = QStringLiteral("Launch checklist");
    stores.templates().updateTemplate(flow.id, renameFlow);
    QVERIFY(!titles.isEmpty());
    QCOMPARE(navigation->headerTitle(), QStringLiteral("Launch checklist"));

    navigation->navigate(PageKind::FlowRun, { { QStringLiteral("runId"), run.id } });
    titles.clear();
    stores::RunChanges renameRun;
    renameRun.name = QStringLiteral("Sprint 2");
    stores.runs().updateRun(run.id, renameRun);
    QVERIFY(!titles.isEmpty());
    QCOMPARE(navigation->headerTitle(), QStringLiteral("Sprint 2"));

    navigation->navigate(PageKind::Area, { { QStringLiteral("areaId"), area.id } });
    titles.clear();
    stores::AreaChanges renameArea;
    renameArea.name = QStringLiteral("Brand");
    stores.projects().updateArea(area.id, renameArea);
    QVERIFY(!titles.isEmpty());
    QCOMPARE(navigation->headerTitle(), QStringLiteral("Brand"));
}

void LayoutTest::titleCommit()
{
    host::Preferences preferences;
    stores::Stores stores(preferences, m_clock, m_session);
    model::Task task;
    task.id = QStringLiteral("task-1");
    task.title = QStringLiteral("Old title");
    task.isPersonal = true;
    stores.tasks().setTasks({ task });
    frame::LayoutViewModel layout(stores, nullptr, nullptr);
    layout.navigation()->navigate(PageKind::Task, { { QStringLiteral("taskId"), task.id } });
    // A title of only spaces is refused: the old title comes back and the store is unchanged.
    QCOMPARE(layout.navigation()->commitTitle(QStringLiteral("   ")), QStringLiteral("Old title"));
    QCOMPARE(stores.tasks().findById(task.id)->title, QStringLiteral("Old title"));
    // The new title is trimmed before it is stored and returned.
    QCOMPARE(layout.navigation()->commitTitle(QStringLiteral("  New title ")), QStringLiteral("New title"));
    QCOMPARE(stores.tasks().findById(task.id)->title, QStringLiteral("New title"));
    // Pages without an editable title refuse.
    layout.navigation()->navigate(PageKind::Docs);
    // Pages without an editable title return their own title and change nothing.
    QCOMPARE(layout.navigation()->commitTitle(QStringLiteral("X")), QStringLiteral("Docs"));
}

void LayoutTest::resetGivesAFreshLayout()
{
    // State is changed in every area reset() covers: history, sidebar, workspace group and
    // overlays.
    nav()->navigate(PageKind::Project, { { QStringLiteral("projectId"), QStringLiteral("proj-1") } });
    nav()->navigate(PageKind::Projects);
    m_model->setSidebarCollapsed(true);
    m_model->setWorkspaceGroupOpen(false);
    m_model->overlays()->setNotificationsOpen(true);
    m_model->overlays()->openNewTask(QStringLiteral("pending"), QStringLiteral("personal"));
    m_model->reset();
    QCOMPARE(nav()->kind(), PageKind::Dashboard);
    QVERIFY(!nav()->previous());
    QVERIFY(!nav()->backVisible());
    QVERIFY(!m_model->sidebarCollapsed());
    QVERIFY(m_model->workspaceGroupOpen());
    QVERIFY(!m_model->overlays()->notificationsOpen());
    QVERIFY(!m_model->overlays()->newTaskOpen());
    QCOMPARE(m_model->overlays()->newTaskDestination(), QString());
    // The window follows the model, so the sidebar animates back to 224 pixels.
    QTRY_COMPARE(item(QStringLiteral("sidebar"))->width(), 224.0);
}

void LayoutTest::activityFollowsVisibility()
{
    // services is a local declared after stores, so it is destroyed first; the hooks are cleared
    // at the end so the stores hold no pointer to it then.
    host::Preferences preferences;
    stores::Stores stores(preferences, m_clock, m_session);
    stores.vault().setVaultPath(QDir::homePath() + QStringLiteral("/Documents/Vault"));
    RecordingServices services;
    stores.tasks().setAgentHooks(&services);
    {
        // The activity's own scope, so its destruction while shown can be seen below.
        frame::LayoutActivity activity(stores, services);
        activity.setShown(true);
        // A second setShown(true) adds no calls: the list holds one watch, one sync and one
        // resume.
        activity.setShown(true); // already shown: nothing more
        QCOMPARE(services.calls,
            QStringList({ QStringLiteral("watch ") + stores.vault().vaultPathText(), "sync", "resume" }));
        services.calls.clear();
        activity.setShown(false);
        QCOMPARE(services.calls, QStringList({ "unwatch", "unsync" }));
        services.calls.clear();
        // Shown again (signed out and back in): watcher and sync again, the resumption only once.
        activity.setShown(true);
        QCOMPARE(services.calls,
            QStringList({ QStringLiteral("watch ") + stores.vault().vaultPathText(), "sync" }));
        services.calls.clear();
    }
    // Gone while shown: what it started stops with it.
    QCOMPARE(services.calls, QStringList({ "unwatch", "unsync" }));
    stores.tasks().setAgentHooks(nullptr);
}

void LayoutTest::projectTitleRenamesItsFolder_data()
{
    // Only a project in a listed workspace has its file moved; a personal project and one whose
    // workspace is not listed keep theirs.
    QTest::addColumn<QString>("workspaceId");
    QTest::addColumn<bool>("moves");
    QTest::newRow("workspace project") << "ws-1" << true;
    QTest::newRow("personal project") << "personal" << false;
    QTest::newRow("workspace not listed") << "ws-gone" << false;
}

void LayoutTest::projectTitleRenamesItsFolder()
{
    QFETCH(QString, workspaceId);
    QFETCH(bool, moves);
    const QString root = QDir::homePath() + QStringLiteral("/Documents/RenameVault");
    // The folder is cleared first, so a file left by an earlier row or run cannot satisfy the
    // checks.
    QDir(root).removeRecursively();
    host::Preferences preferences;
    stores::Stores stores(preferences, m_clock, m_session);
    stores.vault().setVaultPath(root);
    stores.workspaces().setWorkspaces({ workspace(QStringLiteral("ws-1"), QStringLiteral("Acme Corp")) });
    model::Project project;
    project.id = QStringLiteral("proj-9");
    project.workspaceId = workspaceId;
    project.name = QStringLiteral("Launch");
    stores.projects().setProjects({ project });
    // The project file is always made in the Acme Corp workspace folder, whatever the row's
    // workspaceId.
    const QString scope = vault::workspaceFolder(root, QStringLiteral("Acme Corp"));
    QVERIFY(vault::createProjectFile(scope, project, {}, m_clock.nowIso()).ok());
    const QString oldFile = vault::projectFilePath(scope, project);
    QVERIFY(QFileInfo::exists(oldFile));

    frame::LayoutViewModel layout(stores, nullptr, nullptr);
    layout.navigation()->navigate(PageKind::Project, { { QStringLiteral("projectId"), project.id } });
    QCOMPARE(
        layout.navigation()->commitTitle(QStringLiteral(" Launch Plan ")), QStringLiteral("Launch Plan"));
    // The rename's file work is written in the background; the checks wait up to 10 seconds for it
    // to finish.
    QVERIFY(stores.pendingWrites().waitForIdle(10000));
    QCOMPARE(stores.projects().findProject(project.id)->name, QStringLiteral("Launch Plan"));
    model::Project renamed = project;
    renamed.name = QStringLiteral("Launch Plan");
    const QString newFile = vault::projectFilePath(scope, renamed);
    // Exactly one of the old and new files exists: the new one when the row expects a move, else
    // the old one.
    QCOMPARE(QFileInfo::exists(newFile), moves);
    QCOMPARE(QFileInfo::exists(oldFile), !moves);
    if (moves) {
        QFile file(newFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(file.readAll()).contains(QStringLiteral("Launch Plan")));
    }
}

// Whether `item` draws anything: a visible descendant of its own size that is more than a plain
// container (text, a shape, an image).
static bool showsSomething(QQuickItem *item)
{
    // Recursive: a visible child counts if it is not a plain QQuickItem or a Loader and has a
    // positive width and height; otherwise its own children are searched.
    for (QQuickItem *child : item->childItems()) {
        if (!child->isVisible())
            continue;
        const bool drawn = qstrcmp(child->metaObject()->className(), "QQuickItem") != 0
            && !child->inherits("QQuickLoader") && child->width() > 0 && child->height() > 0;
        if (drawn || showsSomething(child))
            return true;
    }
    return false;
}

void LayoutTest::everyPageLoads_data()
{
    QTest::addColumn<PageKind>("kind");
    // One row per page table entry, named by its PageKind key.
    for (const frame::PageRow &row : frame::pageTable())
        QTest::newRow(QMetaEnum::fromType<PageKind>().valueToKey(int(row.kind))) << row.kind;
}

void LayoutTest::everyPageLoads()
{
    QFETCH(PageKind, kind);
    const frame::PageRow &row = frame::pageRow(kind);
    // A page's QML that does not load, or warns while it loads, fails the row.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".+")));
    // Each kind, Dashboard included, is reached by a page change from Overview.
    nav()->navigate(PageKind::Overview);
    // projectId and taskId are passed to every kind, so pages that need a record find proj-1 or
    // task-1 from init.
    nav()->navigate(kind,
        { { QStringLiteral("projectId"), QStringLiteral("proj-1") },
            { QStringLiteral("taskId"), QStringLiteral("task-1") } });
    QCOMPARE(nav()->kind(), kind);

    auto *host = qobject_cast<QQuickItem *>(item(QStringLiteral("pageHost")));
    QVERIFY(host);
    QTRY_COMPARE(host->property("status").toInt(), 1); // Loader.Ready
    auto *page = host->property("item").value<QQuickItem *>();
    QVERIFY(page);
    // The page receives exactly the navigation's params.
    QCOMPARE(page->property("params").toMap(), nav()->params());
    // Every kind shows something: its own view, or the quiet line of a page still to come.
    QVERIFY2(showsSomething(page), "the page area is blank");
    if (QByteArray(row.source).contains("PendingPage"))
        QCOMPARE(item(QStringLiteral("pendingNote"))->property("text").toString(),
            QStringLiteral("Nothing here yet"));

    // The header shows the row's title and back button.
    const QString title = nav()->headerTitle();
    // Rows with a fixed title must show the table's text; other rows are checked only against the
    // header's own title.
    if (row.title == frame::TitleSource::Fixed)
        QCOMPARE(title, QString::fromUtf8(row.titleText));
    QQuickItem *shown
        = item(row.titleEditable ? QStringLiteral("titleField") : QStringLiteral("headerTitle"));
    QVERIFY(shown);
    QCOMPARE(shown->property("text").toString(), title);
    // The back button is visible only for rows whose back setting is Always.
    QCOMPARE(item(QStringLiteral("backButton"))->isVisible(), row.back == frame::BackShown::Always);
    if (row.back == frame::BackShown::Always) {
        // The header's row lays its items out at the next polish: click once the back button
        // and an editable title no longer share a place.
        QQuickItem *back = item(QStringLiteral("backButton"));
        // An editable title placed at or right of the back button's right edge means the layout
        // has run, so the click lands on the button.
        QTRY_VERIFY(!shown->isVisible() || shown == item(QStringLiteral("headerTitle"))
            || shown->x() >= back->x() + back->width());
        click(QStringLiteral("backButton"));
        // Clicking back leaves the kind under test.
        QVERIFY(nav()->kind() != kind);
    }
}

QTEST_MAIN(LayoutTest)
#include "tst_layout.moc"
