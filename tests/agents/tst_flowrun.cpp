// A flow made of agent steps runs to its end by itself: started through the flows' run starter
// over real stores and a real vault, its tasks handed to the real tarnwick-server (with the
// stand-in AI provider) by the application's agent runtime, polled every 2,000 ms and delivered.
// Along the way the teammates pages show the agents busy and then idle; at the end each result is
// its task's output, in its task file and in the run's summary document, the server holds nothing
// undelivered and the run is completed. The pages are shot in both themes.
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
#include "work/flows/RunStarter.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_StoresPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Work_TasksPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Work_FlowsPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_AgentsPlugin)

using namespace tw;
using test::await;

namespace {

const QByteArray providerKey = "sk-ant-api03-FAKEanthropic0123456789abcdEFGH";
const QString briefText = QStringLiteral("# Market brief\n\nThree segments want the mobile app.");
const QString postText = QStringLiteral("# Launch post\n\nThe mobile app is here.");

// Two agents whose skills need no input, so a flow step assigned to them is ready as soon as it
// starts: the catalog the server is started with.
QJsonObject catalogAgent(const QString &slug, const QString &name, const QString &role, const QString &area,
    const QString &color, const QString &skillId, const QString &skillName)
{
    const QJsonObject focus { { "label", "Focus" }, { "type", "text" }, { "required", false } };
    const QJsonObject skill { { "id", skillId }, { "name", skillName }, { "description", "Writes it up." },
        { "inputSchema", QJsonObject { { "focus", focus } } }, { "bcDeps", QJsonValue::Null } };
    return { { "id", "agt_" + slug }, { "slug", slug }, { "name", name }, { "role", role },
        { "description", "Works on launches." }, { "areaName", area }, { "areaColor", color },
        { "skills", QJsonArray { skill } } };
}

QByteArray catalog()
{
    return QJsonDocument(QJsonArray {
                             catalogAgent("scout", "Scout Reyes", "Research Analyst", "Product", "rose",
                                 "market-brief", "Market brief"),
                             catalogAgent("quill", "Quill Moreau", "Content Strategist", "Marketing", "blue",
                                 "launch-post", "Launch post"),
                         })
        .toJson();
}

// A page as the layout loads it, filling the page area, with the agents' services and the agent
// panel's slot; the run page gets the header's view.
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
    color: Theme.background
    width: 1280; height: 900
    visible: true
    Loader {
        id: host
        anchors.fill: parent
        Component.onCompleted: setSource(window.pageUrl, { "stores": window.stores, "params": window.params })
        onLoaded: {
            if ("agentServices" in item)
                item["agentServices"] = window.services
            if ("agentPanelSource" in item)
                item["agentPanelSource"] = "qrc:/Tarnwick/Agents/AgentPanel.qml"
            if ("headerView" in item)
                item["headerView"] = "doc"
        }
    }
}
)";

} // namespace

class tst_FlowRun : public QObject {
    Q_OBJECT

    QTemporaryDir m_catalogDir;
    FakeProvider m_provider;
    std::unique_ptr<ServerProcess> m_server;
    host::Preferences m_preferences;
    host::SystemAppearance m_appearance;
    std::unique_ptr<ui::Theme> m_theme;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<cloud::BackendClient> m_backend;
    std::unique_ptr<test::StoreFixture> m_fixture;
    std::unique_ptr<agents::AgentRuntime> m_runtime;
    std::unique_ptr<QQuickWindow> m_window;

    stores::Stores &stores() { return *m_fixture->stores; }
    const model::Task &task(const QString &id) { return *stores().tasks().findById(id); }
    QQuickItem *item(const QString &name) { return findVisibleItem(m_window->contentItem(), name); }
    QString text(const QString &name)
    {
        QQuickItem *it = item(name);
        return it ? it->property("text").toString() : QStringLiteral("<missing>");
    }
    QString counter(const QString &name)
    {
        QQuickItem *it = item(name);
        QQuickItem *value = it ? findVisibleItem(it, QStringLiteral("counterValue")) : nullptr;
        return value ? value->property("text").toString() : QStringLiteral("<missing>");
    }

    void show(const QString &page, const QVariantMap &params)
    {
        m_window.reset();
        QQmlComponent component(m_engine.get());
        component.setData(windowQml, QUrl(QStringLiteral("qrc:/tests/FlowRunWindow.qml")));
        QObject *created = component.createWithInitialProperties(
            { { "stores", QVariant::fromValue(&stores()) }, { "params", params }, { "pageUrl", QUrl(page) },
                { "services", QVariant::fromValue<QObject *>(&m_runtime->services()) } });
        QVERIFY2(created, qPrintable(component.errorString()));
        m_window.reset(qobject_cast<QQuickWindow *>(created));
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void shoot(const QString &name)
    {
        QDir().mkpath(QStringLiteral(TW_SCREENSHOT_DIR));
        for (const QString &theme : { QStringLiteral("light"), QStringLiteral("dark") }) {
            m_theme->setPreference(theme);
            QSignalSpy frames(m_window.get(), &QQuickWindow::frameSwapped);
            m_window->update();
            QTRY_VERIFY(frames.count() > 0);
            QVERIFY(m_window->grabWindow().save(
                QStringLiteral(TW_SCREENSHOT_DIR "/agents-flow-%1-%2.png").arg(name, theme)));
        }
        m_theme->setPreference(QStringLiteral("light"));
    }

    QString vaultText(const QString &folder, const QString &containing)
    {
        QDirIterator it(m_fixture->vaultPath + folder, { "*.md" }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString text = test::readFile(it.next());
            if (text.contains(containing))
                return text;
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_catalogDir.isValid());
        QFile file(m_catalogDir.filePath("agents.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(catalog());
        file.close();
        QVERIFY(m_provider.listen());
        m_provider.acceptKeys({ providerKey });
        // The provider takes a while, so the pages can be seen while the agents work.
        m_provider.scriptFor("Market brief", FakeProvider::reply(briefText.toUtf8(), 2500));
        m_provider.scriptFor("Launch post", FakeProvider::reply(postText.toUtf8(), 2500));
        m_server = std::make_unique<ServerProcess>(QStringList { "--catalog", file.fileName(),
            "--anthropic-base-url", m_provider.baseUrl(), "--provider-attempts", "1" });
        QString error;
        QVERIFY2(m_server->start(&error), qPrintable(error));

        m_backend = std::make_unique<cloud::BackendClient>(m_server->baseUrl());
        const cloud::Json body = { { "email", "robin@acme.test" }, { "password", "correct horse battery" },
            { "firstName", "Robin" }, { "lastName", "Vale" } };
        const auto session = await(m_backend->requestJson("POST", "/auth/sign-up", body));
        QVERIFY2(session.ok(), qPrintable(session.error().message()));
        const QString token = QString::fromStdString(session.value()->at("accessToken").get<std::string>());
        m_backend->setTokenProvider(
            [token] { return QtFuture::makeReadyFuture(std::optional<QString>(token)); });
        QVERIFY(await(m_backend->keys().create("anthropic", providerKey, QStringLiteral("Work key"))).ok());

        m_theme = std::make_unique<ui::Theme>(&m_preferences, &m_appearance);
        m_theme->setPreference(QStringLiteral("light"));
        m_engine = std::make_unique<QQmlEngine>();
        ui::installUi(*m_engine, m_theme.get());

        m_fixture = std::make_unique<test::StoreFixture>();
        m_fixture->clock.unpin();
        m_runtime = std::make_unique<agents::AgentRuntime>(stores(), *m_backend);
        model::Workspace ws;
        ws.id = "ws-1";
        ws.name = "Acme";
        stores().workspaces().setWorkspaces({ ws });
        model::Project project;
        project.id = "proj-1";
        project.workspaceId = "ws-1";
        project.name = "Mobile launch";
        stores().projects().setProjects({ project });
        // What start-up's agent loader does.
        const auto listed = await(m_backend->agents().list());
        QVERIFY(listed.ok());
        stores().agents().setPublicAgents(listed.value());
        QList<model::Agent> agents;
        for (const auto &c : listed.value())
            agents << model::Agent { c.slug, c.name, c.role, c.description, model::avatarInitials(c.name),
                model::AgentStatus::Idle, { c.skills.first().name }, std::nullopt };
        stores().agents().setAgents(agents);
    }

    void cleanupTestCase()
    {
        m_window.reset();
        m_runtime.reset();
        m_fixture.reset();
    }

    void agentStepsRunToTheEndByThemselves()
    {
        model::FlowTemplate flow;
        flow.id = "tmpl-launch";
        flow.workspaceId = "ws-1";
        flow.name = "Launch";
        model::TemplateTask brief;
        brief.id = "ttask-1";
        brief.title = "Market brief";
        brief.assigneeType = model::AssigneeKind::Agent;
        brief.agentId = QStringLiteral("scout");
        brief.skillId = QStringLiteral("market-brief");
        model::TemplateTask post = brief;
        post.id = "ttask-2";
        post.title = "Launch post";
        post.order = 1;
        post.agentId = QStringLiteral("quill");
        post.skillId = QStringLiteral("launch-post");
        post.dependsOn = { brief.id };
        flow.tasks = { brief, post };
        stores().templates().setTemplates({ flow });

        QSignalSpy delivered(&m_runtime->dispatcher(), &agents::AgentDispatcher::delivered);
        const auto runId = flows::startRun(stores(), { flow.id, "proj-1", "Mobile launch - Launch", {} });
        QVERIFY(runId);
        const QStringList ids = stores().runs().findById(*runId)->taskIds;
        QCOMPARE(ids.size(), 2);

        // The first step went to its agent at once; the second waits for it.
        QCOMPARE(task(ids[0]).status, model::TaskStatus(model::TaskStatus::InProgress));
        QCOMPARE(task(ids[1]).status, model::TaskStatus(model::TaskStatus::Backlog));
        QTRY_VERIFY(task(ids[0]).serverTaskId.has_value());
        show("qrc:/Tarnwick/Agents/TeammatesPage.qml", {});
        QTRY_COMPARE(text("agentStatus-scout"), "Active");
        QCOMPARE(text("agentTasks-scout"), "1 in progress");
        QCOMPARE(text("agentStatus-quill"), "Idle");
        QTRY_VERIFY(item("orgCell-scout"));
        shoot("teammates-busy");
        show("qrc:/Tarnwick/Agents/TeammatePage.qml",
            { { "teammateId", "scout" }, { "teammateType", "agent" } });
        QTRY_COMPARE(text("teammateBadge"), "Active");
        QCOMPARE(counter("counter-inProgress"), "1");
        shoot("teammate-busy");

        // Delivered: the brief is the first task's output and releases the post to its agent.
        QTRY_VERIFY_WITH_TIMEOUT(
            task(ids[0]).status == model::TaskStatus(model::TaskStatus::Completed), 20000);
        QCOMPARE(task(ids[0]).output, std::optional<QString>(briefText));
        QTRY_COMPARE(text("teammateBadge"), "Idle");
        QCOMPARE(counter("counter-completed"), "1");
        shoot("teammate-idle");
        QTRY_VERIFY(task(ids[1]).serverTaskId.has_value());
        QCOMPARE(task(ids[1]).status, model::TaskStatus(model::TaskStatus::InProgress));
        QCOMPARE(
            stores().agents().findAgent("quill")->status, model::AgentStatus(model::AgentStatus::Active));

        // The post arrives and the run is completed, with nothing left on the server.
        QTRY_VERIFY_WITH_TIMEOUT(
            stores().runs().findById(*runId)->status == model::FlowRunStatus(model::FlowRunStatus::Completed),
            20000);
        QCOMPARE(task(ids[1]).output, std::optional<QString>(postText));
        QTRY_COMPARE(delivered.count(), 2);
        for (const auto &args : delivered)
            QVERIFY(args.at(1).toBool()); // acknowledged
        QTRY_COMPARE(await(m_backend->tasks().list(true)).value().size(), 0);
        QCOMPARE(m_provider.requestsWith("Market brief").size(), 1);
        QCOMPARE(m_provider.requestsWith("Launch post").size(), 1);
        for (const QString &slug : { QStringLiteral("scout"), QStringLiteral("quill") }) {
            QCOMPARE(stores().agents().findAgent(slug)->status, model::AgentStatus(model::AgentStatus::Idle));
            QVERIFY(!stores().agents().findAgent(slug)->activeTaskId);
        }

        // The results are in the vault: each task file, and the run's summary document with both.
        QVERIFY(!vaultText("/acme/Projects", "Three segments want the mobile app.").isEmpty());
        QVERIFY(!vaultText("/acme/Projects", "The mobile app is here.").isEmpty());
        const QString summary = vaultText("/acme/Docs", "Three segments want the mobile app.");
        QVERIFY2(summary.contains("The mobile app is here."), qPrintable(summary));

        // The pages: both agents idle with one task each, the outputs in the run's document and on
        // the task page.
        show("qrc:/Tarnwick/Agents/TeammatesPage.qml", {});
        QTRY_COMPARE(text("agentStatus-scout"), "Idle");
        QCOMPARE(text("agentStatus-quill"), "Idle");
        QCOMPARE(text("agentTasks-scout"), "1 tasks");
        QCOMPARE(text("agentTasks-quill"), "1 tasks");
        QTRY_VERIFY(item("orgCell-quill"));
        shoot("teammates-idle");
        show("qrc:/Tarnwick/Work/Flows/FlowRunPage.qml", { { "runId", *runId } });
        QTRY_VERIFY(item("output-" + ids[0]));
        QVERIFY(item("output-" + ids[1]));
        shoot("run-doc");
        show("qrc:/Tarnwick/Work/Tasks/TaskPage.qml", { { "taskId", ids[1] } });
        QTRY_VERIFY(item("panelDone"));
        shoot("task-done");
    }
};

QTEST_MAIN(tst_FlowRun)
#include "tst_flowrun.moc"
