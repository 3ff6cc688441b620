// The agents' views offscreen over real stores and a real vault, against the real tarnwick-server
// (with the stand-in AI provider), driven by clicks and keys: the teammates page for a manager and
// for a member, the invite dialog by e-mail and by code, the teammate page of an agent and of a
// person with area toggles, and the agent panel inside the task page from the form to running,
// done and re-run, with "Generate inputs" leaving typed values alone.
#include "FakeProvider.h"
#include "QmlItems.h"
#include "ServerProcess.h"
#include "StoreFixture.h"

#include "agents/views/AgentRuntime.h"
#include "cloud/BackendClient.h"
#include "host/SystemAppearance.h"
#include "model/records/Workspace.h"
#include "ui/Theme.h"
#include "ui/UiSetup.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_StoresPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Work_TasksPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_AgentsPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Cloud_VoicePlugin)

using namespace tw;
using test::await;

namespace {

const QByteArray providerKey = "sk-ant-api03-FAKEanthropic0123456789abcdEFGH";

// A page as the layout loads it, filling the page area: the stores and parameters first, then
// the agents' services and, for the task page, the agent panel in its slot. What the page asks
// of the layout is recorded.
const char *windowQml = R"(
import QtQuick
import Tarnwick.Ui
import Tarnwick.Stores

Window {
    id: window
    required property Stores stores
    required property var params
    required property url pageUrl
    required property QtObject services
    property var requests: []
    color: Theme.background
    width: 1280; height: 2600
    visible: true
    Loader {
        id: host
        width: parent.width
        height: parent.height
        focus: true
        Component.onCompleted: setSource(window.pageUrl, { "stores": window.stores, "params": window.params })
        onLoaded: {
            if ("agentServices" in item)
                item["agentServices"] = window.services
            if ("agentPanelSource" in item)
                item["agentPanelSource"] = "qrc:/Tarnwick/Agents/AgentPanel.qml"
        }
    }
    Connections {
        target: host.item
        ignoreUnknownSignals: true
        function onNavigateRequested(kind, params) { window.requests.push(kind + " " + JSON.stringify(params)) }
    }
}
)";

} // namespace

class tst_AgentViews : public QObject {
    Q_OBJECT

    FakeProvider m_provider;
    std::unique_ptr<ServerProcess> m_server;
    host::Preferences m_preferences;
    host::SystemAppearance m_appearance;
    std::unique_ptr<ui::Theme> m_theme;
    std::unique_ptr<QQmlEngine> m_engine;

    std::unique_ptr<cloud::BackendClient> m_backend;
    QString m_userId;
    QString m_workspaceId;
    std::unique_ptr<test::StoreFixture> m_fixture;
    std::unique_ptr<agents::AgentRuntime> m_runtime;
    std::unique_ptr<QQuickWindow> m_window;

    stores::Stores &stores() { return *m_fixture->stores; }
    const model::Task &task(const QString &id) { return *stores().tasks().findById(id); }
    QQuickItem *item(const QString &name) { return findVisibleItem(m_window->contentItem(), name); }
    QQuickItem *overlayItem(const QString &name)
    {
        // Dialogs live in the window's overlay, outside the page.
        return findVisibleItem(m_window->contentItem()->parentItem() ? m_window->contentItem()->parentItem()
                                                                     : m_window->contentItem(),
            name);
    }
    QString text(QQuickItem *it)
    {
        return it ? it->property("text").toString() : QStringLiteral("<missing>");
    }
    QStringList requests() { return m_window->property("requests").toStringList(); }

    void settle()
    {
        QSignalSpy frames(m_window.get(), &QQuickWindow::frameSwapped);
        m_window->update();
        QTRY_VERIFY(frames.count() > 0);
    }

    bool press(const QString &name)
    {
        if (!QTest::qWaitFor([&] { return overlayItem(name) != nullptr; }))
            return false;
        settle();
        return clickItem(m_window.get(), overlayItem(name));
    }

    void typeInto(const QString &name, const QString &typed)
    {
        QVERIFY(press(name));
        QTRY_VERIFY(overlayItem(name)->hasActiveFocus());
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, m_window.get(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    void show(const QString &page, const QVariantMap &params)
    {
        QQmlComponent component(m_engine.get());
        component.setData(windowQml, QUrl(QStringLiteral("qrc:/tests/AgentViewsWindow.qml")));
        QObject *created = component.createWithInitialProperties(
            { { "stores", QVariant::fromValue(&stores()) }, { "params", params }, { "pageUrl", QUrl(page) },
                { "services", QVariant::fromValue<QObject *>(&m_runtime->services()) } });
        QVERIFY2(created, qPrintable(component.errorString()));
        m_window.reset(qobject_cast<QQuickWindow *>(created));
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void shoot(const QString &name, int height = 0)
    {
        QDir().mkpath(QStringLiteral(TW_SCREENSHOT_DIR));
        settle();
        for (const QString &theme : { QStringLiteral("light"), QStringLiteral("dark") }) {
            m_theme->setPreference(theme);
            settle();
            QImage image = m_window->grabWindow();
            if (height > 0)
                image = image.copy(0, 0, image.width(), height);
            QVERIFY(image.save(QStringLiteral(TW_SCREENSHOT_DIR "/agents-%1-%2.png").arg(name, theme)));
        }
        m_theme->setPreference(QStringLiteral("light"));
    }

    void signUp(const QString &email, const QString &firstName)
    {
        m_backend = std::make_unique<cloud::BackendClient>(m_server->baseUrl());
        const cloud::Json body = { { "email", email.toStdString() }, { "password", "correct horse battery" },
            { "firstName", firstName.toStdString() }, { "lastName", "Vale" } };
        const auto session = await(m_backend->requestJson("POST", "/auth/sign-up", body));
        QVERIFY2(session.ok(), qPrintable(session.error().message()));
        const QString token = QString::fromStdString(session.value()->at("accessToken").get<std::string>());
        m_userId = QString::fromStdString(session.value()->value(
            "userId", session.value()->value("user", cloud::Json::object()).value("id", "")));
        m_backend->setTokenProvider(
            [token] { return QtFuture::makeReadyFuture(std::optional<QString>(token)); });
        QVERIFY(await(m_backend->keys().create("anthropic", providerKey, QStringLiteral("Work key"))).ok());
        const auto workspace = await(m_backend->workspaces().create("Acme"));
        QVERIFY(workspace.ok());
        m_workspaceId = workspace.value().id;
        const auto members = await(m_backend->workspaces().members(m_workspaceId));
        QVERIFY(members.ok() && members.value().size() == 1);
        m_userId = members.value().first().userId;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_provider.listen());
        m_provider.acceptKeys({ providerKey });
        m_server = std::make_unique<ServerProcess>(
            QStringList { "--anthropic-base-url", m_provider.baseUrl(), "--provider-attempts", "1" });
        QString error;
        QVERIFY2(m_server->start(&error), qPrintable(error));
        m_theme = std::make_unique<ui::Theme>(&m_preferences, &m_appearance);
        m_theme->setPreference(QStringLiteral("light"));
        m_engine = std::make_unique<QQmlEngine>();
        ui::installUi(*m_engine, m_theme.get());
    }

    void init()
    {
        static int account = 0;
        signUp(QStringLiteral("robin%1@acme.test").arg(++account), QStringLiteral("Robin"));
        m_fixture = std::make_unique<test::StoreFixture>();
        // The server's clock is the real one, and invite expiry texts count from the page's.
        m_fixture->clock.unpin();
        m_runtime = std::make_unique<agents::AgentRuntime>(stores(), *m_backend);
        m_runtime->services().setPerson({ m_userId, "Robin", "Vale", "Robin Vale" });
        model::Workspace ws;
        ws.id = m_workspaceId;
        ws.name = "Acme";
        stores().workspaces().setWorkspaces({ ws });
        stores().workspaces().setMembers({ { m_userId, m_workspaceId, model::WorkspaceRole::Owner, "" },
                                             { "u-sam", m_workspaceId, model::WorkspaceRole::Member, "" } },
            { model::makeWorkspaceUser(m_userId, "robin", "robin@acme.test"),
                model::makeWorkspaceUser("u-sam", "Sam Lee", "sam@acme.test") });
        model::Area ops;
        ops.id = "area-ops";
        ops.workspaceId = m_workspaceId;
        ops.name = "Operations";
        ops.color = "blue";
        model::Area growth;
        growth.id = "area-growth";
        growth.workspaceId = m_workspaceId;
        growth.name = "Growth";
        growth.memberIds = { m_userId };
        stores().projects().setAreas({ ops, growth });
        model::Project project;
        project.id = "proj-1";
        project.workspaceId = m_workspaceId;
        project.name = "Launch";
        stores().projects().setProjects({ project });
        model::FlowRun run;
        run.id = "run-1";
        run.projectId = "proj-1";
        run.name = "Sprint 1";
        stores().runs().setRuns({ run });
        const auto catalog = await(m_backend->agents().list());
        QVERIFY(catalog.ok());
        stores().agents().setPublicAgents(catalog.value());
        QList<model::Agent> agents;
        for (const auto &c : catalog.value()) {
            QStringList skills;
            for (const auto &s : c.skills)
                skills << s.name;
            agents << model::Agent { c.slug, c.name, c.role, c.description, model::avatarInitials(c.name),
                model::AgentStatus::Idle, skills, std::nullopt };
        }
        stores().agents().setAgents(agents);
    }

    void cleanup()
    {
        m_window.reset();
        m_runtime.reset();
        m_fixture.reset();
    }

    // The manager's teammates page: the chart places the catalog's agents (the assistant's
    // department has no column), agents and people are listed with their task counts, and the
    // invite dialog makes invites by code and by e-mail, which land on the pending list.
    void teammatesPageForAManager()
    {
        model::Task t;
        t.id = "task-1";
        t.workflowRunId = "run-1";
        t.title = "Plan";
        t.status = model::TaskStatus::InProgress;
        t.assigneeType = model::AssigneeKind::Agent;
        t.assigneeId = QStringLiteral("marketing-director");
        stores().tasks().setTasks({ t });
        stores().agents().assignTaskToAgent("marketing-director", "task-1");
        show("qrc:/Tarnwick/Agents/TeammatesPage.qml", {});

        QTRY_VERIFY(item("orgCell-marketing-director"));
        QVERIFY(item("orgCell-data-analyst"));
        QVERIFY(!item("orgCell-personal-assistant"));
        QCOMPARE(text(item("agentStatus-marketing-director")), "Active");
        QCOMPARE(text(item("agentTasks-marketing-director")), "1 in progress");
        QCOMPARE(text(item("agentTasks-bookkeeper")), "No tasks");
        QVERIFY(item("agentRow-personal-assistant")); // listed, though not on the chart
        QCOMPARE(text(findVisibleItem(item("memberRow-" + m_userId), "memberName")), "Robin Vale (you)");
        QCOMPARE(text(findVisibleItem(item("memberRow-u-sam"), "memberName")), "Sam Lee");
        QVERIFY(item("inviteButton"));
        QTRY_VERIFY(item("noInvites"));
        shoot("teammates", 1300);

        // Clicking a chart cell opens the agent's page.
        QVERIFY(press("orgCell-ux-designer"));
        QCOMPARE(requests().last(), "teammate {\"teammateId\":\"ux-designer\",\"teammateType\":\"agent\"}");

        // By code: a name only.
        QVERIFY(press("inviteButton"));
        QTRY_VERIFY(overlayItem("inviteName"));
        QVERIFY(overlayItem("nameRequired"));
        QVERIFY(!overlayItem("inviteSubmit")->isEnabled());
        typeInto("inviteName", "Jordan Ellis");
        QCOMPARE(text(overlayItem("inviteSubmit")), "Create invite");
        QCOMPARE(text(overlayItem("emailHint")), "No email? Copy the invite code and share it directly.");
        QVERIFY(press("areaToggle-area-ops"));
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_VERIFY(overlayItem("inviteResult"));
        QCOMPARE(
            text(overlayItem("inviteResult")), "Invite created. Share the code below with your teammate.");
        const QString code = text(overlayItem("inviteCode"));
        QVERIFY(!code.isEmpty());
        shoot("invite-created", 1300);
        QVERIFY(press("inviteDone"));
        QTRY_VERIFY(!overlayItem("inviteDone"));
        QTRY_VERIFY(item("inviteRow-" + code));
        QCOMPARE(
            text(findVisibleItem(item("inviteRow-" + code), "inviteDetail")), "member · Expires in 7 days");

        // By e-mail: the name is no longer required.
        QVERIFY(press("inviteButton"));
        QTRY_VERIFY(overlayItem("inviteEmail"));
        QCOMPARE(text(overlayItem("inviteName")), ""); // cleared
        typeInto("inviteEmail", "sky@example.test");
        QVERIFY(!overlayItem("nameRequired"));
        QCOMPARE(text(overlayItem("inviteSubmit")), "Send invite");
        QCOMPARE(text(overlayItem("emailHint")), "We'll send them an email with their invite code.");
        QVERIFY(press("inviteRole-2"));
        QVERIFY(press("inviteSubmit"));
        QTRY_VERIFY(overlayItem("inviteResult"));
        QCOMPARE(text(overlayItem("inviteResult")),
            "Invite sent to sky@example.test. They'll receive an email with their invite code.");
        const QString second = text(overlayItem("inviteCode"));
        QVERIFY(press("inviteDone"));
        QTRY_VERIFY(item("inviteRow-" + second));
        QCOMPARE(
            text(findVisibleItem(item("inviteRow-" + second), "inviteDetail")), "viewer · Expires in 7 days");

        // What the server holds, listed again by a fresh page; then revoked.
        m_window.reset();
        show("qrc:/Tarnwick/Agents/TeammatesPage.qml", {});
        QTRY_VERIFY(findItem(m_window->contentItem(), "pendingInvites"));
        QTRY_COMPARE(await(m_backend->workspaces().listInvites(m_workspaceId)).value().size(), 2);
        QTRY_VERIFY(item("revokeInvite"));
        const int before = int(await(m_backend->workspaces().listInvites(m_workspaceId)).value().size());
        QVERIFY(press("revokeInvite"));
        QTRY_COMPARE(
            int(await(m_backend->workspaces().listInvites(m_workspaceId)).value().size()), before - 1);
    }

    // A member sees neither the invite button nor the pending invites.
    void teammatesPageForAMember()
    {
        stores().workspaces().setMembers({ { m_userId, m_workspaceId, model::WorkspaceRole::Member, "" } },
            { model::makeWorkspaceUser(m_userId, "robin", "robin@acme.test") });
        show("qrc:/Tarnwick/Agents/TeammatesPage.qml", {});
        QTRY_VERIFY(item("orgCell-marketing-director"));
        QVERIFY(item("memberRow-" + m_userId));
        QVERIFY(!item("inviteButton"));
        QVERIFY(!item("pendingInvites"));
    }

    // An agent's page: its status, counters, skills and board; a card opens its task.
    void teammatePageOfAnAgent()
    {
        QList<model::Task> tasks;
        const QStringList statuses { "backlog", "pending", "in_progress", "review", "completed",
            "cancelled" };
        for (const QString &status : statuses) {
            model::Task t;
            t.id = "task-" + status;
            t.workflowRunId = "run-1";
            t.title = "Work " + status;
            t.status = model::TaskStatus::fromText(status);
            t.assigneeType = model::AssigneeKind::Agent;
            t.assigneeId = QStringLiteral("ux-designer");
            if (status == "review") {
                t.requiresReview = true;
                t.reviewerId = QStringLiteral("u-sam");
            }
            tasks << t;
        }
        stores().tasks().setTasks(tasks);
        show("qrc:/Tarnwick/Agents/TeammatePage.qml",
            { { "teammateId", "ux-designer" }, { "teammateType", "agent" } });
        QTRY_COMPARE(text(item("teammateName")), "Nadia Costa");
        QCOMPARE(text(item("teammateBadge")), "Idle");
        QCOMPARE(text(item("teammateSubtitle")), "UX Designer");
        QCOMPARE(text(findVisibleItem(item("counter-inProgress"), "counterValue")), "1");
        QCOMPARE(text(findVisibleItem(item("counter-pending"), "counterValue")), "2");
        QCOMPARE(text(findVisibleItem(item("counter-completed"), "counterValue")), "1");
        QVERIFY(item("skill-user-journey-map"));
        QVERIFY(!item("teammateAreas"));
        QVERIFY(!item("teammateTask-task-cancelled"));
        QVERIFY(findVisibleItem(item("boardColumn-review"), "teammateTask-task-review"));
        shoot("teammate-agent", 900);
        QVERIFY(press("teammateTask-task-in_progress"));
        QCOMPARE(requests().last(), "task {\"taskId\":\"task-in_progress\"}");
    }

    // A person's page: "Human", the e-mail, and area chips that add and remove them at once.
    void teammatePageOfAPersonWithAreas()
    {
        show("qrc:/Tarnwick/Agents/TeammatePage.qml",
            { { "teammateId", "u-sam" }, { "teammateType", "human" } });
        QTRY_COMPARE(text(item("teammateName")), "Sam Lee");
        QCOMPARE(text(item("teammateBadge")), "Human");
        QCOMPARE(text(item("teammateSubtitle")), "sam@acme.test");
        QVERIFY(item("noAreas"));
        QVERIFY(item("noTasks"));
        QVERIFY(press("areaToggle-area-ops"));
        QCOMPARE(stores().projects().findArea("area-ops")->memberIds, QStringList { "u-sam" });
        QTRY_VERIFY(!item("noAreas"));
        QVERIFY(press("areaToggle-area-ops"));
        QVERIFY(stores().projects().findArea("area-ops")->memberIds.isEmpty());
        QTRY_VERIFY(item("noAreas"));

        m_window.reset();
        show("qrc:/Tarnwick/Agents/TeammatePage.qml",
            { { "teammateId", m_userId }, { "teammateType", "human" } });
        QTRY_COMPARE(text(item("teammateName")), "Robin");
        m_window.reset();
        show("qrc:/Tarnwick/Agents/TeammatePage.qml",
            { { "teammateId", "nobody" }, { "teammateType", "agent" } });
        QTRY_VERIFY(item("teammateNotFound"));
    }

    // The agent panel in the task page: typed values stay when inputs are generated, the inputs
    // are saved after typing stops, "Run" sends the task to the agent, the page shows it working
    // (and the teammates page the agent busy, then idle), then its output and "Re-run", which
    // brings the form back.
    void agentPanelFormRunningDoneRerun()
    {
        m_provider.scriptFor("quarter: Quarter",
            FakeProvider::reply(R"({"quarter":"Q9 9999","goals":"Grow the newsletter"})"));
        m_provider.scriptFor("Panel plan", FakeProvider::reply("# Panel plan\n\nShip it.", 600));
        model::Task t;
        t.id = "task-1";
        t.workflowRunId = "run-1";
        t.title = "Panel plan";
        t.status = model::TaskStatus::Backlog;
        t.assigneeType = model::AssigneeKind::Agent;
        t.assigneeId = QStringLiteral("marketing-director");
        stores().tasks().setTasks({ t });
        show("qrc:/Tarnwick/Work/Tasks/TaskPage.qml", { { "taskId", "task-1" } });

        // No skill yet: choose one.
        QTRY_VERIFY(item("chooseSkill-marketing-plan"));
        QVERIFY(press("chooseSkill-marketing-plan"));
        QCOMPARE(task("task-1").skillId, QString("marketing-plan"));
        QTRY_VERIFY(item("input-quarter"));
        QTRY_COMPARE(text(item("keyLine")), "Work key");
        QVERIFY(!item("runAgent")->isEnabled());

        typeInto("input-quarter", "Q1 2027");
        QVERIFY(!task("task-1").inputs); // not saved while typing
        QTRY_VERIFY(item("generateInputs"));
        QVERIFY(press("generateInputs"));
        QTRY_COMPARE(text(item("input-goals")), "Grow the newsletter");
        QCOMPARE(text(item("input-quarter")), "Q1 2027");
        QTRY_VERIFY(task("task-1").inputs.has_value());
        QCOMPARE(task("task-1").inputs->value("quarter"), "Q1 2027");
        QCOMPARE(task("task-1").inputs->value("goals"), "Grow the newsletter");
        shoot("panel-form", 1000);

        QTRY_VERIFY(item("runAgent")->isEnabled());
        QCOMPARE(text(item("runAgent")), "Run with Mara Quinn");
        QSignalSpy delivered(&m_runtime->dispatcher(), &agents::AgentDispatcher::delivered);
        QVERIFY(press("runAgent"));
        QTRY_VERIFY(item("panelRunning"));
        QCOMPARE(text(item("workingText")), "Mara Quinn is working…");
        QCOMPARE(task("task-1").status, model::TaskStatus(model::TaskStatus::InProgress));
        QVERIFY(item("input-quarter")->property("readOnly").toBool());
        shoot("panel-running", 1000);

        // Meanwhile the teammates page shows the agent busy, then idle once the result is in.
        m_window.reset();
        show("qrc:/Tarnwick/Agents/TeammatesPage.qml", {});
        QTRY_COMPARE(text(item("agentStatus-marketing-director")), "Active");
        QCOMPARE(text(item("agentTasks-marketing-director")), "1 in progress");
        shoot("teammates-busy", 900);
        QVERIFY(delivered.wait(20000));
        QTRY_COMPARE(text(item("agentStatus-marketing-director")), "Idle");
        QCOMPARE(text(item("agentTasks-marketing-director")), "1 tasks");
        shoot("teammates-idle", 900);

        m_window.reset();
        show("qrc:/Tarnwick/Work/Tasks/TaskPage.qml", { { "taskId", "task-1" } });
        QTRY_VERIFY(item("panelDone"));
        QCOMPARE(task("task-1").output, QString("# Panel plan\n\nShip it."));
        QCOMPARE(task("task-1").status, model::TaskStatus(model::TaskStatus::Completed));
        shoot("panel-done", 1000);

        QVERIFY(press("rerun"));
        QTRY_VERIFY(item("runAgent"));
        QVERIFY(!task("task-1").output);
        QCOMPARE(text(item("input-quarter")), "Q1 2027");
        QCOMPARE(m_provider.requestsWith("Panel plan").size(), 2); // one suggestion, one run
    }
};

QTEST_MAIN(tst_AgentViews)
#include "tst_agentviews.moc"
