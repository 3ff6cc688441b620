// The real main layout loaded offscreen and driven by objectName: the shortcut table (with and
// without Shift, inside a focused text field), the drag strip's 56/57-pixel boundary and the
// search button, switching workspaces, Projects → Back, header title editing, the unread badge
// and the notifications panel. Screenshots of the layout, expanded and collapsed, in both themes
// go to the build folder's "screenshots".
#include "frame/LayoutActivity.h"
#include "frame/LayoutServices.h"
#include "frame/LayoutViewModel.h"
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

Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_FramePlugin)

using namespace tw;

namespace {

const char *windowQml = R"(
import QtQuick
import QtQuick.Window
import Tarnwick.Ui
import Tarnwick.Frame
Window {
    width: 1280
    height: 800
    visible: true
    color: Theme.background
    MainLayout {
        anchors.fill: parent
    }
    TextInput {
        objectName: "probeField"
        x: 400; y: 300; width: 200; height: 30
    }
}
)";

model::Workspace workspace(const QString &id, const QString &name)
{
    model::Workspace w;
    w.id = id;
    w.name = name;
    return w;
}

// QTest::keyClicks takes only widgets: one key click per character into the window.
void typeText(QWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// Records what the layout started and stopped, in order.
struct RecordingServices : frame::LayoutServices, stores::AgentHooks {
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
    void escapeRestoresTitle();
    void badgeAndPanel();
    void sidebarCollapse();
    void titleShrinksWhenScrolled();
    void tooltips_data();
    void tooltips();
    void searchChipSlidesOutOnHover();
    void screenshots();
    // The view model alone, on stores of its own.
    void pageChangeResets();
    void modelWorkspaceSwitch();
    void backFromStores();
    void titleCommit();
    void resetGivesAFreshLayout();
    void activityFollowsVisibility();
    void projectTitleRenamesItsFolder_data();
    void projectTitleRenamesItsFolder();

private:
    QQuickItem *item(const QString &name) const;
    void click(const QString &name);
    void shoot(const QString &name);

    host::Preferences m_preferences;
    host::SystemAppearance m_appearance;
    std::unique_ptr<ui::Theme> m_theme;
    std::unique_ptr<QQmlEngine> m_engine;
    model::Clock m_clock;
    host::SqlService m_sql;
    vault::VaultSession m_session { m_sql };
    std::unique_ptr<stores::Stores> m_stores;
    std::unique_ptr<frame::LayoutViewModel> m_model;
    std::unique_ptr<QQmlContext> m_context;
    std::unique_ptr<QQuickWindow> m_window;
};

void LayoutTest::initTestCase()
{
    m_theme = std::make_unique<ui::Theme>(&m_preferences, &m_appearance);
    m_engine = std::make_unique<QQmlEngine>();
    ui::installUi(*m_engine, m_theme.get());
    QDir().mkpath(QStringLiteral(TW_SCREENSHOT_DIR));
}

void LayoutTest::init()
{
    m_theme->setPreference(QStringLiteral("light"));
    m_clock.pin(QDateTime(QDate(2026, 3, 2), QTime(9, 30)).toMSecsSinceEpoch());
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
    m_context = std::make_unique<QQmlContext>(m_engine->rootContext());
    m_context->setContextProperty(QStringLiteral("layoutModel"), m_model.get());
    QQmlComponent component(m_engine.get());
    component.setData(windowQml, QUrl(QStringLiteral("qrc:/tests/LayoutWindow.qml")));
    QObject *created = component.create(m_context.get());
    QVERIFY2(created, qPrintable(component.errorString()));
    m_window.reset(qobject_cast<QQuickWindow *>(created));
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void LayoutTest::cleanup()
{
    m_window.reset();
    m_context.reset();
    m_model.reset();
    m_stores.reset();
}

// Through the visual tree: items made by loaders, repeaters and popups are not always QObject
// children of the layout.
static QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// The height of the popup that shows the item `name`.
static qreal popupHeight(QQuickItem *inside)
{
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
    QQuickItem *target = item(name);
    QVERIFY2(target, qPrintable(name));
    QVERIFY2(target->isVisible(), qPrintable(name));
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
}

void LayoutTest::shoot(const QString &name)
{
    QTest::mouseMove(m_window.get(), QPoint(640, 700)); // off the controls: no hover colours
    QTest::qWait(300); // let the width and colour transitions finish
    const QImage image = m_window->grabWindow();
    QVERIFY(!image.isNull());
    QVERIFY(image.save(QStringLiteral(TW_SCREENSHOT_DIR "/layout-%1.png").arg(name)));
}

void LayoutTest::shortcuts_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("flag");
    QTest::newRow("⌘⇧H") << int(Qt::Key_H) << true << "dashboard"
                         << "";
    QTest::newRow("⌘⇧P") << int(Qt::Key_P) << true << "projects"
                         << "";
    QTest::newRow("⌘⇧W") << int(Qt::Key_W) << true << "workflows"
                         << "";
    QTest::newRow("⌘⇧T") << int(Qt::Key_T) << true << "teammates"
                         << "";
    QTest::newRow("⌘⇧D") << int(Qt::Key_D) << true << "docs"
                         << "";
    QTest::newRow("⌘⇧B") << int(Qt::Key_B) << true << "business-context"
                         << "";
    QTest::newRow("⌘,") << int(Qt::Key_Comma) << false << "settings"
                        << "";
    QTest::newRow("⌘T") << int(Qt::Key_T) << false << "areas"
                        << "newTaskOpen";
    QTest::newRow("⌘K") << int(Qt::Key_K) << false << "areas"
                        << "paletteOpen";
    QTest::newRow("⌘/") << int(Qt::Key_Slash) << false << "areas"
                        << "shortcutSheetOpen";
    QTest::newRow("⌘[") << int(Qt::Key_BracketLeft) << false << "areas"
                        << "sidebarCollapsed";
    QTest::newRow("⌘⇧[") << int(Qt::Key_BracketLeft) << true << "areas"
                         << "sidebarCollapsed";
    QTest::newRow("⌘⇧K") << int(Qt::Key_K) << true << "areas"
                         << "";
}

void LayoutTest::shortcuts()
{
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(QString, page);
    QFETCH(QString, flag);
    m_model->navigate(QStringLiteral("areas"));
    const Qt::KeyboardModifiers modifiers
        = shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
    QTest::keyClick(m_window.get(), Qt::Key(key), modifiers);
    QCOMPARE(m_model->page(), page);
    for (const char *name : { "newTaskOpen", "paletteOpen", "shortcutSheetOpen", "sidebarCollapsed" })
        QCOMPARE(m_model->property(name).toBool(), flag == QLatin1String(name));
    if (!flag.isEmpty() && flag != QLatin1String("newTaskOpen")) {
        QTest::keyClick(m_window.get(), Qt::Key(key), modifiers); // the same keys close it again
        QVERIFY(!m_model->property(qPrintable(flag)).toBool());
    }
}

void LayoutTest::shortcutsInsideTextField()
{
    QQuickItem *field = item(QStringLiteral("probeField"));
    QVERIFY(field);
    field->forceActiveFocus();
    QVERIFY(field->hasActiveFocus());
    QTest::keyClick(m_window.get(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_model->page(), QStringLiteral("teammates"));
    QTest::keyClick(m_window.get(), Qt::Key_T, Qt::ControlModifier);
    QVERIFY(m_model->newTaskOpen());
    // Ordinary typing still reaches the field; the shortcuts left no letters behind.
    QTest::keyClick(m_window.get(), Qt::Key_A);
    QCOMPARE(field->property("text").toString(), QStringLiteral("a"));
}

void LayoutTest::dragStrip_data()
{
    QTest::addColumn<QString>("target"); // "" for empty header space
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<bool>("panelOpen"); // the notifications panel open before the press
    QTest::newRow("header at 56") << "" << 56 << true << false;
    QTest::newRow("header at 57") << "" << 57 << false << false;
    QTest::newRow("header at 5") << "" << 5 << true << false;
    QTest::newRow("sidebar top at 30") << "sidebar" << 30 << true << false;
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
    m_model->navigate(QStringLiteral("areas"));
    if (panelOpen) {
        click(QStringLiteral("bellButton"));
        QTRY_VERIFY(m_model->notificationsOpen());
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
    const int before = m_model->windowMoves();
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, point);
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, point);
    QCOMPARE(m_model->windowMoves() - before, moves ? 1 : 0);
    if (target == QLatin1String("searchButton"))
        QVERIFY(m_model->paletteOpen()); // the press went to the button
    if (panelOpen)
        QTRY_VERIFY(!m_model->notificationsOpen());
}

void LayoutTest::workspaceSwitchLandsOnDashboard()
{
    m_model->navigate(QStringLiteral("docs"));
    click(QStringLiteral("workspaceSwitcher"));
    QTRY_VERIFY(
        item(QStringLiteral("workspaceRow_ws-2")) && item(QStringLiteral("workspaceRow_ws-2"))->isVisible());
    QTest::qWait(50);
    QVERIFY(popupHeight(item(QStringLiteral("workspaceRow_ws-2"))) > 2 * 30);
    shoot(QStringLiteral("switcher-light"));
    click(QStringLiteral("workspaceRow_ws-2"));
    QCOMPARE(m_stores->workspaces().activeWorkspaceId(), QStringLiteral("ws-2"));
    QCOMPARE(m_model->page(), QStringLiteral("dashboard"));
}

void LayoutTest::projectsBackReturnsToProject()
{
    m_model->navigate(
        QStringLiteral("project"), { { QStringLiteral("projectId"), QStringLiteral("proj-1") } });
    click(QStringLiteral("navEntry_Projects"));
    QCOMPARE(m_model->page(), QStringLiteral("projects"));
    QTRY_VERIFY(item(QStringLiteral("backButton"))->isVisible());
    click(QStringLiteral("backButton"));
    QCOMPARE(m_model->page(), QStringLiteral("project"));
    QCOMPARE(m_model->pageParams().value(QStringLiteral("projectId")).toString(), QStringLiteral("proj-1"));
}

void LayoutTest::emptyTaskTitleRestoresOld()
{
    m_model->navigate(QStringLiteral("task"), { { QStringLiteral("taskId"), QStringLiteral("task-1") } });
    QQuickItem *field = item(QStringLiteral("titleField"));
    QVERIFY(field && field->isVisible());
    QCOMPARE(field->property("text").toString(), QStringLiteral("Draft the brief"));
    click(QStringLiteral("titleField"));
    QVERIFY(field->hasActiveFocus());
    QTest::keySequence(m_window.get(), QKeySequence::SelectAll);
    QTest::keyClick(m_window.get(), Qt::Key_Backspace);
    QCOMPARE(field->property("text").toString(), QString());
    QTest::keyClick(m_window.get(), Qt::Key_Return);
    QCOMPARE(field->property("text").toString(), QStringLiteral("Draft the brief"));
    QCOMPARE(m_stores->tasks().findById(QStringLiteral("task-1"))->title, QStringLiteral("Draft the brief"));

    click(QStringLiteral("titleField"));
    QTest::keySequence(m_window.get(), QKeySequence::SelectAll);
    typeText(m_window.get(), QStringLiteral("Final brief"));
    QTest::keyClick(m_window.get(), Qt::Key_Return);
    QCOMPARE(m_stores->tasks().findById(QStringLiteral("task-1"))->title, QStringLiteral("Final brief"));
}

void LayoutTest::escapeRestoresTitle()
{
    m_model->navigate(QStringLiteral("task"), { { QStringLiteral("taskId"), QStringLiteral("task-1") } });
    QQuickItem *field = item(QStringLiteral("titleField"));
    click(QStringLiteral("titleField"));
    typeText(m_window.get(), QStringLiteral(" more"));
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    QVERIFY(!field->hasActiveFocus());
    QCOMPARE(field->property("text").toString(), QStringLiteral("Draft the brief"));
    QCOMPARE(m_stores->tasks().findById(QStringLiteral("task-1"))->title, QStringLiteral("Draft the brief"));
}

void LayoutTest::badgeAndPanel()
{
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
    QTRY_VERIFY(!m_model->notificationsOpen());
    m_theme->setPreference(QStringLiteral("light"));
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
    QCOMPARE(m_model->unreadBadge(), QStringLiteral("99+"));
    QCOMPARE(m_model->notifications().first().toMap().value(QStringLiteral("age")).toString(),
        QStringLiteral("30m ago"));

    click(QStringLiteral("bellButton"));
    QTRY_VERIFY(m_model->notificationsOpen());
    shoot(QStringLiteral("notifications-light"));
    // The panel is as tall as its heading and its list of at most 384 pixels.
    QTRY_COMPARE(popupHeight(item(QStringLiteral("notificationsList"))), 44.0 + 384.0);

    // The newest entry names the task: it opens it, marks it read and closes the panel.
    click(QStringLiteral("notification_n-149"));
    QCOMPARE(m_model->page(), QStringLiteral("task"));
    QTRY_VERIFY(!m_model->notificationsOpen());
    QCOMPARE(m_stores->notifications().unreadCount(), 149);

    click(QStringLiteral("bellButton"));
    QTRY_VERIFY(m_model->notificationsOpen());
    QTest::qWait(50);
    click(QStringLiteral("markAllRead"));
    QCOMPARE(m_stores->notifications().unreadCount(), 0);
    QVERIFY(!badge->isVisible());
    click(QStringLiteral("bellButton")); // the bell closes it again
    QTRY_VERIFY(!m_model->notificationsOpen());
}

void LayoutTest::sidebarCollapse()
{
    QQuickItem *sidebar = item(QStringLiteral("sidebar"));
    QCOMPARE(sidebar->width(), 224.0);
    click(QStringLiteral("collapseButton"));
    QVERIFY(m_model->sidebarCollapsed());
    QTRY_COMPARE(sidebar->width(), 48.0);
    click(QStringLiteral("expandButton"));
    QTRY_COMPARE(sidebar->width(), 224.0);
}

// The text of the tooltip shown in the window, or "" when none is.
static QString shownTooltip(QQuickItem *root)
{
    if (!root->isVisible())
        return {};
    if (root->inherits("QQuickPopupItem") && root->parent() && root->parent()->inherits("QQuickToolTip"))
        return root->parent()->property("text").toString();
    for (QQuickItem *child : root->childItems()) {
        const QString text = shownTooltip(child);
        if (!text.isEmpty())
            return text;
    }
    return {};
}

void LayoutTest::tooltips_data()
{
    QTest::addColumn<bool>("collapsed");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("tooltip"); // "" : the entry's own, from the view model
    QTest::newRow("collapsed entry with a shortcut") << true << "navEntry_Projects"
                                                     << "";
    QTest::newRow("collapsed entry without one") << true << "navEntry_Areas"
                                                 << "Areas";
    QTest::newRow("expand") << true << "expandButton"
                            << "Expand sidebar";
    QTest::newRow("collapse") << false << "collapseButton"
                              << "Collapse sidebar";
    QTest::newRow("settings") << false << "settingsButton"
                              << "Settings";
    QTest::newRow("expanded entry: none") << false << "navEntry_Projects"
                                          << "-";
}

void LayoutTest::tooltips()
{
    QFETCH(bool, collapsed);
    QFETCH(QString, target);
    QFETCH(QString, tooltip);
    if (tooltip.isEmpty())
        tooltip = m_model->entryTooltip(QStringLiteral("projects"));
    m_model->setSidebarCollapsed(collapsed);
    QTRY_COMPARE(item(QStringLiteral("sidebar"))->width(), collapsed ? 48.0 : 224.0);
    QQuickItem *it = item(target);
    QVERIFY(it);
    QTest::mouseMove(m_window.get(), it->mapToScene(QPointF(it->width() / 2, it->height() / 2)).toPoint());
    if (tooltip == QLatin1String("-")) {
        QTest::qWait(500); // longer than the tooltips' 300 ms
        QCOMPARE(shownTooltip(m_window->contentItem()), QString());
    } else {
        QTRY_COMPARE(shownTooltip(m_window->contentItem()), tooltip);
    }
    QTest::mouseMove(m_window.get(), QPoint(640, 700));
}

void LayoutTest::titleShrinksWhenScrolled()
{
    m_model->navigate(QStringLiteral("areas"));
    QQuickItem *plain = item(QStringLiteral("headerTitle"));
    QVERIFY(plain);
    QCOMPARE(plain->property("font").value<QFont>().pixelSize(), 24);
    m_model->setScrolled(true);
    QTRY_COMPARE(plain->property("font").value<QFont>().pixelSize(), 18);
    // A new page starts unscrolled; the editable title follows the same sizes.
    m_model->navigate(QStringLiteral("task"), { { QStringLiteral("taskId"), QStringLiteral("task-1") } });
    QQuickItem *editable = item(QStringLiteral("titleField"));
    QVERIFY(editable);
    QTRY_COMPARE(editable->property("font").value<QFont>().pixelSize(), 24);
    m_model->setScrolled(true);
    QTRY_COMPARE(editable->property("font").value<QFont>().pixelSize(), 18);
}

void LayoutTest::searchChipSlidesOutOnHover()
{
    QQuickItem *search = item(QStringLiteral("searchButton"));
    QQuickItem *chip = item(QStringLiteral("searchChip"));
    QVERIFY(search && chip);
    QCOMPARE(search->width(), 32.0);
    QCOMPARE(chip->opacity(), 0.0);
    QCOMPARE(chip->property("text").toString(), m_model->searchShortcut());
    const QPointF centre = search->mapToScene(QPointF(16, 16));
    QTest::mouseMove(m_window.get(), centre.toPoint());
    QTRY_COMPARE(chip->opacity(), 1.0);
    QTRY_VERIFY(search->width() > 32 + chip->width());
    QTest::mouseMove(m_window.get(), QPoint(640, 700));
    QTRY_COMPARE(search->width(), 32.0);
}

void LayoutTest::screenshots()
{
    m_model->navigate(QStringLiteral("projects"));
    for (const QString &theme : { QStringLiteral("light"), QStringLiteral("dark") }) {
        m_theme->setPreference(theme);
        m_model->setSidebarCollapsed(false);
        shoot(QStringLiteral("expanded-") + theme);
        m_model->setSidebarCollapsed(true);
        shoot(QStringLiteral("collapsed-") + theme);
    }
    m_model->setSidebarCollapsed(false);
    m_model->navigate(QStringLiteral("dashboard"));
    shoot(QStringLiteral("dashboard-dark"));
}

void LayoutTest::pageChangeResets()
{
    host::Preferences preferences;
    stores::Stores stores(preferences, m_clock, m_session);
    frame::LayoutViewModel layout(stores, nullptr, nullptr);
    QCOMPARE(layout.page(), QStringLiteral("dashboard"));
    QCOMPARE(layout.previousPage(), QString());

    layout.navigate(
        QStringLiteral("workflow"), { { QStringLiteral("workflowId"), QStringLiteral("run-1") } });
    layout.setFlowRunView(QStringLiteral("list"));
    layout.setScrolled(true);
    layout.navigate(
        QStringLiteral("workflow"), { { QStringLiteral("workflowId"), QStringLiteral("run-2") } });
    QCOMPARE(layout.flowRunView(), QStringLiteral("list")); // still a run page
    QVERIFY(!layout.scrolled());
    layout.navigate(QStringLiteral("project"), { { QStringLiteral("projectId"), QStringLiteral("p") } });
    QCOMPARE(layout.flowRunView(), QStringLiteral("board"));
    QCOMPARE(layout.previousPage(), QStringLiteral("workflow"));
    layout.setProjectDetailsExpanded(true);
    layout.navigate(QStringLiteral("projects"));
    QVERIFY(!layout.projectDetailsExpanded());
    QVERIFY(layout.backVisible());
    layout.goBack();
    QCOMPARE(layout.page(), QStringLiteral("project"));
    QCOMPARE(layout.pageParams().value(QStringLiteral("projectId")).toString(), QStringLiteral("p"));

    // The new-task dialog's presets and the run it defaults to.
    layout.openNewTask(QStringLiteral("pending"), QStringLiteral("personal"));
    QVERIFY(layout.newTaskOpen());
    QCOMPARE(layout.newTaskStatus(), QStringLiteral("pending"));
    layout.closeNewTask();
    QCOMPARE(layout.newTaskStatus(), QString());
    QCOMPARE(layout.newTaskDestination(), QString());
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
    const QString otherId = active == acme.id ? other.id : acme.id;
    layout.navigate(QStringLiteral("docs"));
    layout.chooseWorkspace(active); // already active: stays
    QCOMPARE(layout.page(), QStringLiteral("docs"));
    layout.chooseWorkspace(otherId);
    QCOMPARE(layout.page(), QStringLiteral("dashboard"));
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
    layout.navigate(QStringLiteral("task"), { { QStringLiteral("taskId"), task.id } });
    QCOMPARE(layout.headerTitle(), QStringLiteral("Write copy"));
    layout.goBack();
    QCOMPARE(layout.page(), QStringLiteral("workflow"));
    QCOMPARE(layout.headerTitle(), QStringLiteral("Launch run"));
    QCOMPARE(layout.newTaskRunId(), run.id);
    layout.goBack();
    QCOMPARE(layout.page(), QStringLiteral("project"));
    QCOMPARE(layout.newTaskRunId(), run.id); // the project's first run
    QCOMPARE(layout.highlightedEntry(), QStringLiteral("projects"));
    layout.goBack(); // a workspace project without areas
    QCOMPARE(layout.page(), QStringLiteral("dashboard"));
    layout.navigate(QStringLiteral("task"), { { QStringLiteral("taskId"), mine.id } });
    layout.goBack();
    QCOMPARE(layout.page(), QStringLiteral("personal-tasks"));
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
    layout.navigate(QStringLiteral("task"), { { QStringLiteral("taskId"), task.id } });
    QCOMPARE(layout.commitTitle(QStringLiteral("   ")), QStringLiteral("Old title"));
    QCOMPARE(stores.tasks().findById(task.id)->title, QStringLiteral("Old title"));
    QCOMPARE(layout.commitTitle(QStringLiteral("  New title ")), QStringLiteral("New title"));
    QCOMPARE(stores.tasks().findById(task.id)->title, QStringLiteral("New title"));
    // Pages without an editable title refuse.
    layout.navigate(QStringLiteral("docs"));
    QCOMPARE(layout.commitTitle(QStringLiteral("X")), QStringLiteral("Docs"));
}

void LayoutTest::resetGivesAFreshLayout()
{
    m_model->navigate(
        QStringLiteral("project"), { { QStringLiteral("projectId"), QStringLiteral("proj-1") } });
    m_model->navigate(QStringLiteral("projects"));
    m_model->setSidebarCollapsed(true);
    m_model->setWorkspaceGroupOpen(false);
    m_model->setNotificationsOpen(true);
    m_model->openNewTask(QStringLiteral("pending"), QStringLiteral("personal"));
    m_model->reset();
    QCOMPARE(m_model->page(), QStringLiteral("dashboard"));
    QCOMPARE(m_model->previousPage(), QString());
    QVERIFY(!m_model->backVisible());
    QVERIFY(!m_model->sidebarCollapsed());
    QVERIFY(m_model->workspaceGroupOpen());
    QVERIFY(!m_model->notificationsOpen());
    QVERIFY(!m_model->newTaskOpen());
    QCOMPARE(m_model->newTaskDestination(), QString());
    QTRY_COMPARE(item(QStringLiteral("sidebar"))->width(), 224.0);
}

void LayoutTest::activityFollowsVisibility()
{
    host::Preferences preferences;
    stores::Stores stores(preferences, m_clock, m_session);
    stores.vault().setVaultPath(QDir::homePath() + QStringLiteral("/Documents/Vault"));
    RecordingServices services;
    stores.tasks().setAgentHooks(&services);
    {
        frame::LayoutActivity activity(stores, services);
        activity.setShown(true);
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
    const QString scope = vault::workspaceFolder(root, QStringLiteral("Acme Corp"));
    QVERIFY(vault::createProjectFile(scope, project, {}, m_clock.nowIso()).ok());
    const QString oldFile = vault::projectFilePath(scope, project);
    QVERIFY(QFileInfo::exists(oldFile));

    frame::LayoutViewModel layout(stores, nullptr, nullptr);
    layout.navigate(QStringLiteral("project"), { { QStringLiteral("projectId"), project.id } });
    QCOMPARE(layout.commitTitle(QStringLiteral(" Launch Plan ")), QStringLiteral("Launch Plan"));
    QVERIFY(stores.pendingWrites().waitForIdle(10000));
    QCOMPARE(stores.projects().findProject(project.id)->name, QStringLiteral("Launch Plan"));
    model::Project renamed = project;
    renamed.name = QStringLiteral("Launch Plan");
    const QString newFile = vault::projectFilePath(scope, renamed);
    QCOMPARE(QFileInfo::exists(newFile), moves);
    QCOMPARE(QFileInfo::exists(oldFile), !moves);
    if (moves) {
        QFile file(newFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(file.readAll()).contains(QStringLiteral("Launch Plan")));
    }
}

QTEST_MAIN(LayoutTest)
#include "tst_layout.moc"
