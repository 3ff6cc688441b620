// The task surfaces offscreen over real stores and a real vault, driven by clicks and keys: the
// personal board and its cards, the task page (subtasks, status menu and the review gate,
// description), the assign dialog and a comment that mentions a person.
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

#include <functional>

Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_StoresPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Work_TasksPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Cloud_VoicePlugin)

using namespace tw;
using namespace tw::test;

namespace {

// A window showing one page of the tasks module as the layout loads it: the stores and the
// page's parameters as initial properties. What the page asks of the layout is recorded.
const char *windowQml = R"(
import QtQuick
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Work.Tasks

Window {
    id: window
    required property Stores stores
    required property var params
    color: Theme.background // as the layout's page area
    required property string pageName
    property var requests: []
    width: 1200; height: 900
    visible: true
    Loader {
        id: host
        anchors.fill: parent
        focus: true
        Component.onCompleted: setSource("qrc:/Tarnwick/Work/Tasks/" + window.pageName + ".qml",
                                         { "stores": window.stores, "params": window.params })
    }
    Connections {
        target: host.item
        function onNavigateRequested(kind, params) { window.requests.push(kind + " " + JSON.stringify(params)) }
        function onNewTaskRequested(presets) { window.requests.push("new " + JSON.stringify(presets)) }
    }
}
)";

// A compact task row alone, as the home page lists them.
const char *rowQml = R"(
import QtQuick
import Tarnwick.Stores
import Tarnwick.Work.Tasks

Window {
    id: window
    required property Stores stores
    property int opened: 0
    width: 400; height: 120
    visible: true
    TaskRow {
        objectName: "row"
        x: 10; y: 10; width: 360
        stores: window.stores
        taskId: "task-1"
        dimmed: true
        showAssignee: true
        onOpenRequested: window.opened++
    }
}
)";

model::Task personalTask(
    const QString &id, const QString &title, const QString &status, const QString &updatedAt)
{
    model::Task t;
    t.id = id;
    t.isPersonal = true;
    t.title = title;
    t.status = model::TaskStatus::fromText(status);
    t.assigneeType = model::AssigneeKind::Human;
    t.assigneeId = QStringLiteral("u-me");
    t.createdAt = t.updatedAt = updatedAt;
    return t;
}

} // namespace

class tst_taskviews : public QObject {
    Q_OBJECT

private:
    host::Preferences m_preferences;
    host::SystemAppearance m_appearance;
    std::unique_ptr<ui::Theme> m_theme;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<StoreFixture> m_fixture;
    std::unique_ptr<QQuickWindow> m_window;

    Stores &stores() { return *m_fixture->stores; }
    const model::Task &task(const QString &id) { return *stores().tasks().findById(id); }
    QQuickItem *item(const QString &name) { return findVisibleItem(m_window->contentItem(), name); }
    QQuickItem *anyItem(const QString &name) { return findItem(m_window->contentItem(), name); }
    QStringList requests() { return m_window->property("requests").toStringList(); }

    // Waits for a rendered frame: layouts have placed their items (they do so while polishing,
    // before a frame) and focus changes have been delivered.
    void settle()
    {
        QSignalSpy frames(m_window.get(), &QQuickWindow::frameSwapped);
        m_window->update();
        QTRY_VERIFY(frames.count() > 0);
    }

    // Clicks the visible item `name` once it is placed.
    bool press(const QString &name)
    {
        if (!QTest::qWaitFor([&] { return item(name) != nullptr; }))
            return false;
        settle();
        return clickItem(m_window.get(), item(name));
    }

    void show(const QString &pageName, const QVariantMap &params)
    {
        QQmlComponent component(m_engine.get());
        component.setData(windowQml, QUrl(QStringLiteral("qrc:/tests/TaskViewsWindow.qml")));
        QObject *created = component.createWithInitialProperties(
            { { "stores", QVariant::fromValue(&stores()) }, { "params", params }, { "pageName", pageName } });
        QVERIFY2(created, qPrintable(component.errorString()));
        m_window.reset(qobject_cast<QQuickWindow *>(created));
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Both themes of what the window shows (or of one item of it), for a person to compare
    // with the design.
    void shoot(const QString &name, QQuickItem *only = nullptr)
    {
        QDir().mkpath(QStringLiteral(TW_SCREENSHOT_DIR));
        for (const QString &theme : { QStringLiteral("light"), QStringLiteral("dark") }) {
            m_theme->setPreference(theme);
            QImage image = m_window->grabWindow();
            if (only) {
                const QRectF area = only->mapRectToScene(QRectF(0, 0, only->width(), only->height()));
                image = image.copy(area.adjusted(-8, -8, 8, 8).toRect());
            }
            QVERIFY(image.save(QStringLiteral(TW_SCREENSHOT_DIR "/%1-%2.png").arg(name, theme)));
        }
        m_theme->setPreference(QStringLiteral("light"));
    }

private slots:
    void initTestCase()
    {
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
        model::Workspace ws;
        ws.id = "ws-1";
        ws.name = "Acme";
        stores().workspaces().setWorkspaces({ ws });
        stores().workspaces().setMembers({},
            { { "u-me", "Robin Vale", "robin@acme.test", {} }, { "u-sam", "Sam Lee", "sam@acme.test", {} } });
        stores().workspaces().setSignedInUserId("u-me");
        model::Area area;
        area.id = "area-ops";
        area.workspaceId = "ws-1";
        area.name = "Operations";
        model::Project project;
        project.id = "proj-1";
        project.workspaceId = "ws-1";
        project.name = "Launch";
        project.areaIds = { "area-ops" };
        stores().projects().setAreas({ area });
        stores().projects().setProjects({ project });
        model::FlowRun run;
        run.id = "run-1";
        run.projectId = "proj-1";
        run.templateId = "tmpl-1";
        run.name = "Sprint 1";
        stores().runs().setRuns({ run });
        model::Agent nova;
        nova.id = "nova";
        nova.name = "Nova";
        nova.role = "Content Writer";
        stores().agents().setAgents({ nova });
        model::CatalogAgent catalog;
        catalog.id = "backend-nova";
        catalog.slug = "nova";
        catalog.name = "Nova";
        catalog.role = "Content Writer";
        catalog.skills = { { "copywriting", "Copywriting", "Writes copy", {}, {} },
            { "editing", "Editing", "Edits drafts", {}, {} } };
        stores().agents().setPublicAgents({ catalog });
    }

    void cleanup()
    {
        m_window.reset();
        m_fixture.reset();
    }

    // The board: each personal task of the user in its column, newest change first; someone
    // else's and non-personal tasks nowhere; card buttons move tasks through the store; a
    // click on the card opens it; "Add task" asks for the dialog with the column's status.
    void personalBoard()
    {
        model::Task older = personalTask("task-1", "Water plants", "pending", "2026-12-10T09:00:00.000Z");
        model::Task newer = personalTask("task-2", "Book dentist", "pending", "2026-12-12T09:00:00.000Z");
        model::Task review = personalTask("task-3", "Tax return", "review", "2026-12-11T09:00:00.000Z");
        review.requiresReview = true;
        review.reviewerId = "u-sam";
        review.dueDate = "2027-03-05";
        model::Task others = personalTask("task-4", "Sam's errand", "pending", "2026-12-12T09:00:00.000Z");
        others.assigneeId = "u-sam";
        model::Task flow = personalTask("task-5", "Flow task", "pending", "2026-12-12T09:00:00.000Z");
        flow.isPersonal = false;
        flow.workflowRunId = "run-1";
        // A status written by a newer version (or by hand) shows in its fallback column.
        model::Task unknown = personalTask("task-6", "Odd one", "blocked", "2026-12-09T09:00:00.000Z");
        stores().tasks().setTasks({ older, newer, review, others, flow, unknown });
        show("PersonalTasksPage", {});

        QTRY_COMPARE(item("columnCount-pending")->property("text").toString(), "2");
        QCOMPARE(item("columnCount-review")->property("text").toString(), "1");
        QCOMPARE(item("columnCount-backlog")->property("text").toString(), "1");
        QVERIFY(findVisibleItem(item("cards-backlog"), "taskCard-task-6"));
        QVERIFY(item("nothingHere-completed"));
        QVERIFY(!item("nothingHere-pending"));
        QVERIFY(!anyItem("taskCard-task-4") && !anyItem("taskCard-task-5"));
        auto *pending = qobject_cast<QQuickItem *>(item("cards-pending"));
        const auto cardY = [&](const QString &id) {
            return item("taskCard-" + id)->mapToItem(pending, QPointF(0, 0)).y();
        };
        QVERIFY(cardY("task-2") < cardY("task-1"));
        settle();
        shoot("personal-board");
        shoot("task-card", item("taskCard-task-3"));

        // Review card: meta line with the reviewer and the due date, back and forward buttons.
        QQuickItem *reviewCard = item("taskCard-task-3");
        QVERIFY(findVisibleItem(reviewCard, "cardBack"));
        QCOMPARE(findVisibleItem(reviewCard, "cardForward")->property("text").toString(), "Complete");
        QVERIFY(!findVisibleItem(reviewCard, "cardDispatch"));

        // "Start" on a pending card: in progress, through the store.
        settle();
        QVERIFY(clickItem(m_window.get(), findVisibleItem(item("taskCard-task-1"), "cardForward")));
        QCOMPARE(task("task-1").status, model::TaskStatus(model::TaskStatus::InProgress));
        QTRY_COMPARE(item("columnCount-in_progress")->property("text").toString(), "1");
        QTRY_VERIFY(findVisibleItem(item("cards-in_progress"), "taskCard-task-1"));

        // Buttons do not open the card; the card does.
        QVERIFY(requests().isEmpty());
        settle();
        QQuickItem *card = item("taskCard-task-2");
        QTest::mouseClick(
            m_window.get(), Qt::LeftButton, {}, card->mapToScene(QPointF(card->width() / 2, 12)).toPoint());
        QCOMPARE(requests(), QStringList { "task {\"taskId\":\"task-2\"}" });

        QVERIFY(press("addTask-review"));
        QCOMPARE(requests().last(), "new {\"defaultDestination\":\"personal\",\"defaultStatus\":\"review\"}");
    }

    // Titles a card must survive: 10,000 characters stay within three lines; emoji and
    // right-to-left text are kept whole through a status change.
    void unusualTitles()
    {
        const QString mixed = QStringLiteral("שלום 👋🏽 report ✅");
        stores().tasks().setTasks(
            { personalTask("task-1", QString(10000, u'w'), "pending", "2026-12-10T09:00:00.000Z"),
                personalTask("task-2", mixed, "pending", "2026-12-09T09:00:00.000Z") });
        show("PersonalTasksPage", {});
        QTRY_VERIFY(item("taskCard-task-1") && item("taskCard-task-2"));
        settle();
        QVERIFY(item("taskCard-task-1")->height() < 200);
        QVERIFY(clickItem(m_window.get(), findVisibleItem(item("taskCard-task-2"), "cardForward")));
        QCOMPARE(task("task-2").status, model::TaskStatus(model::TaskStatus::InProgress));
        QCOMPARE(task("task-2").title, mixed);
        QVERIFY(m_fixture->settle());
        QVERIFY(readFile(task("task-2").filePath).contains(mixed));
    }

    // The compact row: where the task lives and who gave it, dimmed until pointed at, and a
    // click or Enter asks to open the task.
    void compactRow()
    {
        model::Task t = personalTask("task-1", "Review budget", "review", "2026-12-10T09:00:00.000Z");
        t.isPersonal = false;
        t.workflowRunId = "run-1";
        t.assigneeId = "u-sam";
        stores().tasks().setTasks({ t });
        QQmlComponent component(m_engine.get());
        component.setData(rowQml, QUrl(QStringLiteral("qrc:/tests/TaskRowWindow.qml")));
        QObject *created
            = component.createWithInitialProperties({ { "stores", QVariant::fromValue(&stores()) } });
        QVERIFY2(created, qPrintable(component.errorString()));
        m_window.reset(qobject_cast<QQuickWindow *>(created));
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

        QQuickItem *row = item("row");
        QVERIFY(row);
        QStringList texts;
        const std::function<void(QQuickItem *)> collect = [&](QQuickItem *at) {
            if (at->isVisible() && at->property("text").isValid())
                texts << at->property("text").toString();
            for (QQuickItem *child : at->childItems())
                collect(child);
        };
        collect(row);
        QVERIFY2(texts.contains("Launch / Sprint 1"), qPrintable(texts.join('|')));
        QVERIFY2(texts.contains("· from Sam Lee"), qPrintable(texts.join('|')));
        QCOMPARE(row->opacity(), 0.5);
        settle();
        QTest::mouseMove(m_window.get(), row->mapToScene(QPointF(20, 20)).toPoint());
        QTRY_COMPARE(row->opacity(), 1.0);
        QVERIFY(clickItem(m_window.get(), row));
        row->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QCOMPARE(m_window->property("opened").toInt(), 2);
    }

    // Subtasks by keyboard: Enter adds (blank text adds nothing), Escape empties and hides the
    // entry; ticking completes through the store and unticking puts the subtask back to pending.
    void taskPageSubtasks()
    {
        stores().tasks().setTasks(
            { personalTask("task-1", "Plan trip", "in_progress", "2026-12-10T09:00:00.000Z") });
        show("TaskPage", { { "taskId", "task-1" } });
        QTRY_VERIFY(item("subtaskField"));
        item("subtaskField")->forceActiveFocus();
        settle();
        QTest::keyClick(m_window.get(), Qt::Key_Space);
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QCOMPARE(stores().tasks().getSubtasks("task-1").size(), 0);
        typeText(m_window.get(), "book train");
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        typeText(m_window.get(), "pack");
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        const auto subtasks = stores().tasks().getSubtasks("task-1");
        QCOMPARE(subtasks.size(), 2);
        QCOMPARE(subtasks[0].title, "book train");
        QCOMPARE(subtasks[1].order, 1);
        QCOMPARE(subtasks[1].status, model::TaskStatus(model::TaskStatus::Pending));
        QVERIFY(subtasks[1].isPersonal);
        QVERIFY(subtasks[0].id != subtasks[1].id);
        QCOMPARE(item("subtaskProgress")->property("text").toString(), "0/2");

        typeText(m_window.get(), "half");
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!item("subtaskField"));
        QCOMPARE(stores().tasks().getSubtasks("task-1").size(), 2);

        QVERIFY(press("subtaskCheck0"));
        QCOMPARE(task(subtasks[0].id).status, model::TaskStatus(model::TaskStatus::Completed));
        QTRY_COMPARE(item("subtaskProgress")->property("text").toString(), "1/2");
        QVERIFY(press("subtaskCheck0"));
        QCOMPARE(task(subtasks[0].id).status, model::TaskStatus(model::TaskStatus::Pending));

        // "Add" shows the entry again and focuses it.
        QVERIFY(press("subtaskAdd"));
        QTRY_VERIFY(item("subtaskField") && item("subtaskField")->hasActiveFocus());
        shoot("task-page");

        // Moved to a flow, the task stops being personal (and so leaves "My tasks").
        QVERIFY(!item("moveTask")->isEnabled());
        QVERIFY(press("moveRunChoice"));
        QVERIFY(press("runEntry-run-1"));
        QVERIFY(press("moveTask"));
        QCOMPARE(task("task-1").workflowRunId, "run-1");
        QVERIFY(!task("task-1").isPersonal);
        QTRY_VERIFY(!item("moveTask"));
    }

    // The status menu goes through the status engine: "Completed" for an in-progress task that
    // needs review stops at review; chosen again, it completes. The description is saved when
    // it loses the focus; an unknown id shows one line.
    void taskPageStatusAndDescription()
    {
        model::Task t = personalTask("task-1", "Ship it", "in_progress", "2026-12-10T09:00:00.000Z");
        t.isPersonal = false;
        t.workflowRunId = "run-1";
        t.requiresReview = true;
        stores().tasks().setTasks({ t });
        show("TaskPage", { { "taskId", "task-1" } });

        for (const auto expected : { model::TaskStatus::Review, model::TaskStatus::Completed }) {
            QVERIFY(press("taskStatusButton"));
            QTRY_VERIFY(item("statusEntry-completed"));
            QVERIFY(press("statusEntry-completed"));
            QTRY_COMPARE(task("task-1").status, model::TaskStatus(expected));
        }

        QQuickItem *description = item("taskDescription");
        description->forceActiveFocus();
        settle();
        typeText(m_window.get(), "Notes");
        QVERIFY(task("task-1").description.isEmpty()); // saved on leaving, not per key
        item("subtaskField")->forceActiveFocus();
        QCOMPARE(task("task-1").description, "Notes");

        QVERIFY(press("taskArea-area-ops"));
        QCOMPARE(task("task-1").areaId, "area-ops");
        QVERIFY(press("taskArea-area-ops"));
        QCOMPARE(task("task-1").areaId, std::nullopt);

        m_window.reset();
        show("TaskPage", { { "taskId", "task-nope" } });
        QTRY_VERIFY(item("taskNotFound"));
        QCOMPARE(item("taskNotFound")->property("text").toString(), "Task not found.");
    }

    // Assigning through the dialog: Dispatch waits for a complete choice; an agent leads to its
    // skills, Back clears the skill; dispatching puts the task in progress with the agent and
    // hands it over once.
    void assignDialog()
    {
        model::Task t = personalTask("task-1", "Write launch post", "pending", "2026-12-10T09:00:00.000Z");
        t.isPersonal = false;
        t.workflowRunId = "run-1";
        t.assigneeType.reset();
        t.assigneeId.reset();
        stores().tasks().setTasks({ t });
        show("TaskPage", { { "taskId", "task-1" } });
        QVERIFY(press("taskAssign"));
        QTRY_VERIFY(item("assignSearch") && item("assignSearch")->hasActiveFocus());
        QVERIFY(!item("assignDispatch")->isEnabled());

        typeText(m_window.get(), "writer"); // matches Nova's role only
        QTRY_VERIFY(item("assignCandidate0"));
        QVERIFY(!item("assignCandidate1"));
        QVERIFY(press("assignFilter-team"));
        QTRY_VERIFY(!item("assignCandidate0"));
        QVERIFY(press("assignFilter-all"));
        QVERIFY(press("assignCandidate0"));

        QTRY_VERIFY(item("assignSkill1"));
        QVERIFY(!item("assignDispatch")->isEnabled());
        QVERIFY(press("assignSkill1"));
        QTRY_VERIFY(item("assignDispatch")->isEnabled());
        QVERIFY(press("assignBack"));
        QTRY_VERIFY(item("assignCandidate0"));
        QVERIFY(!item("assignDispatch")->isEnabled());
        QVERIFY(press("assignCandidate0"));
        QVERIFY(press("assignSkill0"));
        shoot("assign-dialog");
        // Keyboard: Tab to the Dispatch button and press it with Enter.
        item("assignDispatch")->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window.get(), Qt::Key_Return);

        QTRY_VERIFY(!anyItem("assignDialog") || !anyItem("assignSearch")->isVisible());
        const model::Task &assigned = task("task-1");
        QCOMPARE(assigned.status, model::TaskStatus(model::TaskStatus::InProgress));
        QVERIFY(assigned.assigneeType == model::AssigneeKind::Agent);
        QCOMPARE(assigned.assigneeId, "nova");
        QCOMPARE(assigned.skillId, "copywriting");
        QCOMPARE(m_fixture->hooks.calls.count("ensure task-1"), 1);
        QTRY_COMPARE(item("taskAssignee")->property("text").toString(), "Nova");
    }

    // A comment that mentions a person through the picker (keyboard) notifies them with the
    // text cut at 100 characters; a name finished by hand notifies nobody but is highlighted.
    void commentWithMention()
    {
        stores().tasks().setTasks(
            { personalTask("task-1", "Plan trip", "pending", "2026-12-10T09:00:00.000Z") });
        show("TaskPage", { { "taskId", "task-1" } });
        QTRY_VERIFY(item("commentBox"));
        QVERIFY(!item("commentPost"));
        item("commentBox")->forceActiveFocus();
        settle();
        typeText(m_window.get(), "@");
        QTRY_VERIFY(item("mentionPicker"));
        QTRY_VERIFY(item("mention2")); // Robin, Sam, Nova
        typeText(m_window.get(), "s");
        QTRY_VERIFY(!item("mention2"));
        QTest::keyClick(m_window.get(), Qt::Key_Down);
        QTest::keyClick(m_window.get(), Qt::Key_Down); // wraps back to the first
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_VERIFY(!item("mentionPicker"));
        QCOMPARE(item("commentBox")->property("text").toString(), "@Sam Lee ");
        const QString rest = QString(150, u'x');
        for (const QChar c : rest)
            QTest::keyClick(m_window.get(), c.toLatin1());
        QVERIFY(item("commentPost"));
        QTest::keyClick(m_window.get(), Qt::Key_Return, Qt::ControlModifier);

        QTRY_COMPARE(stores().comments().commentsForTask("task-1").size(), 1);
        QCOMPARE(item("commentBox")->property("text").toString(), "");
        const auto &notifications = stores().notifications().notifications();
        QCOMPARE(notifications.size(), 1);
        QCOMPARE(notifications[0].title, "Robin Vale mentioned you");
        QCOMPARE(notifications[0].body, (QStringLiteral("@Sam Lee ") + rest).left(100) + QStringLiteral("…"));
        QCOMPARE(notifications[0].taskId, "task-1");
        QTRY_COMPARE(item("commentsHeading")->property("text").toString(), "Comments (1)");

        // "@Sa" finished by hand: no picker choice, so no notification; still highlighted.
        typeText(m_window.get(), "@Sa");
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        typeText(m_window.get(), "m Lee hi");
        QVERIFY(QMetaObject::invokeMethod(item("commentPost"), "clicked"));
        QTRY_COMPARE(stores().comments().commentsForTask("task-1").size(), 2);
        QCOMPARE(stores().notifications().notifications().size(), 1);
        QTRY_VERIFY(item("comment1"));
        QVERIFY(
            findVisibleItem(item("comment1"), "commentText")->property("text").toString().contains("<span"));
    }
};

QTEST_MAIN(tst_taskviews)
#include "tst_taskviews.moc"
