// The new-task dialog offscreen over real stores and a real vault: quick-add with p1 and
// "tomorrow", the assignee picker driven by the keyboard, and a personal draft moved to a flow.
#include "QmlItems.h"
#include "StoreFixture.h"

#include "host/SystemAppearance.h"
#include "ui/Theme.h"
#include "ui/UiSetup.h"
#include "work/tasks/NewTaskDialogModel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

// These macros import the statically linked QML plugins, so the engine can resolve imports such as
// Tarnwick.Work.Tasks in the window below.
Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_StoresPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Work_TasksPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Cloud_VoicePlugin)

using namespace tw;
using namespace tw::test;

namespace {

// The host window takes the form as a required property, so it can only be made with
// createWithInitialProperties. It exposes the dialog through an alias so the tests can call
// openWith and read its visible property.
const char *windowQml = R"(
import QtQuick
import Tarnwick.Work.Tasks

Window {
    id: window
    required property NewTaskDialogModel form
    width: 900; height: 700
    visible: true
    property alias dialog: dialog
    NewTaskDialog { id: dialog; form: window.form }
}
)";

} // namespace

// Each test gets fresh stores, a fresh form and a fresh window from init(). The theme and QML
// engine are built once in initTestCase and shared by every test.
class tst_newtaskdialog : public QObject {
    Q_OBJECT

private:
    host::Preferences m_preferences;
    host::SystemAppearance m_appearance;
    std::unique_ptr<ui::Theme> m_theme;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<StoreFixture> m_fixture;
    std::unique_ptr<tasks::NewTaskDialogModel> m_form;
    std::unique_ptr<QQuickWindow> m_window;

    // findItem is looked up by objectName under the window's content item and may return null.
    // textOf then gives an empty string instead of dereferencing it.
    QQuickItem *item(const QString &name) { return findItem(m_window->contentItem(), name); }
    QString textOf(const QString &name)
    {
        return item(name) ? item(name)->property("text").toString() : QString();
    }

    // Clicks an option of an open settings row once the row's layout has placed it.
    void choose(const QString &name)
    {
        // This waits until the option exists, is shown and has a width. The option's name doubles
        // as the failure message.
        QTRY_VERIFY2(item(name) && item(name)->isVisible() && item(name)->width() > 0, qPrintable(name));
        // Layouts place their items while polishing, which a rendered frame has behind it.
        QSignalSpy frames(m_window.get(), &QQuickWindow::frameSwapped);
        m_window->update();
        QTRY_VERIFY(frames.count() > 0);
        // The click lands only after a frame has been rendered since the row appeared, so the
        // item's position is the laid-out one.
        QVERIFY2(clickItem(m_window.get(), item(name)), qPrintable(name));
    }

    void openDialog(const QVariantMap &presets)
    {
        // openWith is called by name with the presets wrapped as a QVariant. The wait for focus on
        // the title field makes sure later typed keys go into it.
        QMetaObject::invokeMethod(
            m_window->property("dialog").value<QObject *>(), "openWith", Q_ARG(QVariant, presets));
        QTRY_VERIFY(item("newTaskTitle") && item("newTaskTitle")->hasActiveFocus());
    }

private slots:
    void initTestCase()
    {
        // The theme reads the member preferences and appearance, and installUi hooks it into the
        // engine before any component is created.
        m_theme = std::make_unique<ui::Theme>(&m_preferences, &m_appearance);
        m_engine = std::make_unique<QQmlEngine>();
        ui::installUi(*m_engine, m_theme.get());
    }

    void init()
    {
        // Wednesday 16 December 2026, 10:00 local time.
        m_fixture = std::make_unique<StoreFixture>(
            true, QDateTime(QDate(2026, 12, 16), QTime(10, 0)).toMSecsSinceEpoch());
        // The seed data is one workspace with two members, one project with one run, and the agent
        // Nova. Nova is in both the local list and the public catalog, and the catalog entry
        // carries the single skill the Skill row later offers.
        Stores &stores = *m_fixture->stores;
        model::Workspace ws;
        ws.id = "ws-1";
        ws.name = "Acme";
        stores.workspaces().setWorkspaces({ ws });
        stores.workspaces().setMembers({},
            { { "u-me", "Robin Vale", "robin@acme.test", {} }, { "u-sam", "Sam Lee", "sam@acme.test", {} } });
        model::Project project;
        project.id = "proj-1";
        project.workspaceId = "ws-1";
        project.name = "Launch";
        stores.projects().setProjects({ project });
        model::FlowRun run;
        run.id = "run-1";
        run.projectId = "proj-1";
        run.templateId = "tmpl-1";
        run.name = "Sprint 1";
        stores.runs().setRuns({ run });
        model::Agent nova;
        nova.id = "nova";
        nova.name = "Nova";
        nova.role = "Content Writer";
        stores.agents().setAgents({ nova });
        model::CatalogAgent catalog;
        catalog.id = "backend-nova";
        catalog.slug = "nova";
        catalog.name = "Nova";
        catalog.role = "Content Writer";
        catalog.skills = { { "copywriting", "Copywriting", "Writes copy", {}, {} } };
        stores.agents().setPublicAgents({ catalog });

        m_form = std::make_unique<tasks::NewTaskDialogModel>();
        m_form->setStores(&stores);
        // "u-me" is the current user, matching the member Robin Vale, so the picker lists Robin
        // among the team.
        m_form->setUserId("u-me");
        QQmlComponent component(m_engine.get());
        component.setData(windowQml, QUrl(QStringLiteral("qrc:/tests/NewTaskWindow.qml")));
        QObject *created
            = component.createWithInitialProperties({ { "form", QVariant::fromValue(m_form.get()) } });
        QVERIFY2(created, qPrintable(component.errorString()));
        // The unique_ptr takes ownership of the created window, so cleanup can destroy it before
        // the form it refers to.
        m_window.reset(qobject_cast<QQuickWindow *>(created));
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // The window goes first because its QML still points at the form, and the form goes before the
    // fixture because it points at the fixture's stores.
    void cleanup()
    {
        m_window.reset();
        m_form.reset();
        m_fixture.reset();
    }

    void quickAddWithPriorityAndDate()
    {
        // A default run lets the draft submit; a flow draft with no run cannot.
        openDialog({ { "defaultRunId", "run-1" } });
        typeText(m_window.get(), "write launch post p1 tomorrow");
        // "p1 " is taken from the title as soon as its space is typed. "tomorrow" has no trailing
        // space, so it stays, and the due row still shows None.
        QCOMPARE(textOf("newTaskTitle"), "write launch post tomorrow");
        QCOMPARE(m_form->priorityLabel(), "Urgent");
        QCOMPARE(textOf("newTaskDue"), "None"); // "tomorrow" is read once it is complete
        // Return submits, and the submit also reads the unfinished "tomorrow". Against the pinned
        // Wednesday that gives 2026-12-17, and the title is stored without the word or the
        // trailing space.
        QTest::keyClick(m_window.get(), Qt::Key_Return);

        QTRY_VERIFY(!m_window->property("dialog").value<QObject *>()->property("visible").toBool());
        const auto &tasks = m_fixture->stores->tasks().tasks();
        QCOMPARE(tasks.size(), 1);
        QCOMPARE(tasks[0].title, "write launch post");
        QCOMPARE(tasks[0].priority, model::TaskPriority(model::TaskPriority::Urgent));
        QCOMPARE(tasks[0].dueDate, "2026-12-17");
        QCOMPARE(tasks[0].workflowRunId, "run-1");
        // Once the fixture settles, the task's file must exist at the path the store recorded.
        QVERIFY(m_fixture->settle());
        QVERIFY(QFile::exists(m_fixture->stores->tasks().tasks()[0].filePath));
    }

    void assigneePickerByKeyboard()
    {
        openDialog({ { "defaultDestination", "personal" } });
        typeText(m_window.get(), "ping @");
        QTRY_VERIFY(item("newTaskPicker") && item("newTaskPicker")->isVisible());
        // Waiting for entry 1 makes sure the list has been filled before the screenshots and key
        // presses.
        QTRY_VERIFY(item("pickerEntry1"));
        // Pictures of the dialog with its picker open, in both themes, for review by eye.
        QDir().mkpath(QStringLiteral(TW_SCREENSHOT_DIR));
        for (const QString &theme : { QStringLiteral("dark"), QStringLiteral("light") }) {
            // Switching the theme preference restyles the open dialog before each grab, giving one
            // picture per theme.
            m_theme->setPreference(theme);
            QVERIFY(m_window->grabWindow().save(
                QStringLiteral(TW_SCREENSHOT_DIR "/new-task-picker-%1.png").arg(theme)));
        }
        // The highlight moves 0→1→0→1→2. Entries are Nova, Robin Vale, Sam Lee, so 2 selects Sam
        // Lee.
        QTest::keyClick(m_window.get(), Qt::Key_Down);
        QTest::keyClick(m_window.get(), Qt::Key_Up);
        QTest::keyClick(m_window.get(), Qt::Key_Down);
        QTest::keyClick(m_window.get(), Qt::Key_Down); // Nova, Robin Vale, Sam Lee
        QCOMPARE(m_form->highlight(), 2);
        // Tab accepts the highlighted entry as Enter would. It removes the "@" trigger and leaves
        // "ping " in the title.
        QTest::keyClick(m_window.get(), Qt::Key_Tab);

        QCOMPARE(textOf("newTaskTitle"), "ping ");
        QCOMPARE(textOf("newTaskAssignee"), "Sam Lee");
        // Assigning someone moves the personal draft to the first flow.
        QCOMPARE(textOf("newTaskFlow"), "Launch / Sprint 1");
        QVERIFY(!item("newTaskPicker")->isVisible());
        QVERIFY(item("newTaskTitle")->hasActiveFocus());

        // With the picker closed, Escape closes the dialog without creating a task.
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!m_window->property("dialog").value<QObject *>()->property("visible").toBool());
        QVERIFY(m_fixture->stores->tasks().tasks().isEmpty());
    }

    // The settings rows by clicks: a personal draft moved to a run from the Flow list, an agent
    // from the Assignee list (its Skill row then appears), a skill and the status "In Progress".
    // Created so, the task goes to its agent at once, exactly once.
    void settingsRows()
    {
        openDialog({ { "defaultDestination", "personal" }, { "defaultStatus", "pending" } });
        // A personal draft shows no Assignee row; it appears once a run is chosen.
        QVERIFY(!item("setting-Assignee")->isVisible());
        QCOMPARE(textOf("newTaskFlow"), "Personal");

        choose("setting-Flow");
        // Personal, the project's heading, its run.
        QTRY_VERIFY(item("option-Flow-1"));
        // Option 1 is the project's heading and must not be selectable; option 2 is its run.
        QVERIFY(!item("option-Flow-1")->isEnabled()); // the project's heading
        choose("option-Flow-2");
        QTRY_COMPARE(textOf("newTaskFlow"), "Launch / Sprint 1");
        QVERIFY(item("setting-Assignee")->isVisible());
        QVERIFY(!item("setting-Skill")->isVisible());

        choose("setting-Assignee");
        // Unassigned, "Agents", Nova, "Team", Robin, Sam.
        choose("option-Assignee-2");
        QTRY_COMPARE(textOf("newTaskAssignee"), "Nova");
        // The Skill row only shows once an agent is the assignee.
        QTRY_VERIFY(item("setting-Skill")->isVisible());
        choose("setting-Skill");
        choose("option-Skill-1");
        QTRY_COMPARE(m_form->skillLabel(), "Copywriting");

        choose("setting-Status");
        choose("option-Status-2");
        QCOMPARE(m_form->statusLabel(), "In Progress");

        // The clicks moved focus off the title, so it is given back before typing, or the text and
        // Return would miss the field.
        item("newTaskTitle")->forceActiveFocus();
        typeText(m_window.get(), "draft launch email");
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_VERIFY(!m_window->property("dialog").value<QObject *>()->property("visible").toBool());
        const auto &tasks = m_fixture->stores->tasks().tasks();
        QCOMPARE(tasks.size(), 1);
        QCOMPARE(tasks[0].workflowRunId, "run-1");
        QCOMPARE(tasks[0].assigneeId, "nova");
        QCOMPARE(tasks[0].skillId, "copywriting");
        QCOMPARE(tasks[0].status, model::TaskStatus(model::TaskStatus::InProgress));
        // The fixture's hooks record each call as a string. The new task must appear exactly once
        // as "ensure <id>", so creation does not trigger the hand-off twice.
        QCOMPARE(m_fixture->hooks.calls.count("ensure " + tasks[0].id), 1);
    }
};

QTEST_MAIN(tst_newtaskdialog)
#include "tst_newtaskdialog.moc"
