// Every resource group of the backend client against the loopback stand-in: the method, path,
// query and body each operation sends, and how each answer is read into wire records.
#include "Await.h"
#include "StandInServer.h"

#include "cloud/BackendClient.h"

#include <QTest>

#include <functional>

using namespace tw::cloud;

namespace {

// One operation, reduced to "did it succeed, and if not why".
using Operation = std::function<QFuture<std::optional<CallError>>(BackendClient &)>;

template <typename T> QFuture<std::optional<CallError>> outcome(QFuture<Reply<T>> call)
{
    return call.then(
        [](const Reply<T> &reply) { return reply.ok() ? std::optional<CallError>() : reply.error(); });
}

template <typename F> Operation op(F call)
{
    return [call](BackendClient &client) { return outcome(call(client)); };
}

tw::model::ContextFile contextFile(const QString &path, const QString &content, int tokens)
{
    tw::model::ContextFile file;
    file.path = path;
    file.content = content;
    file.tokenEstimate = tokens;
    return file;
}

} // namespace

Q_DECLARE_METATYPE(Operation)

class tst_ResourceApis : public QObject {
    Q_OBJECT

private slots:
    void sendsOperation_data();
    void sendsOperation();
    void readsCatalogAgents();
    void calendarEventsKeepEveryField();
    void readsRemoteTasks();
    void readsWorkspaceRecords();
    void readsConnectorAnswers();
    void readsSyncStatusFieldByField();
    void rejectsAnswersOfWrongShape_data();
    void rejectsAnswersOfWrongShape();
};

void tst_ResourceApis::sendsOperation_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("body"); // exact JSON text; empty: no body
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");

    const QByteArray agent = R"({"id":"ag1","slug":"writer","skills":[]})";
    const QByteArray workspace = R"({"id":"w1","name":"Acme"})";
    const QByteArray task = R"({"id":"t1","status":"queued"})";

    // Agents and keys.
    QTest::newRow("agents list") << op([](BackendClient &c) { return c.agents().list(); })
                                 << QByteArray("GET") << QByteArray("/api/agents") << QByteArray() << 200
                                 << ("[" + agent + "]");
    QTest::newRow("agents get") << op([](BackendClient &c) { return c.agents().get("ag1"); })
                                << QByteArray("GET") << QByteArray("/api/agents/ag1") << QByteArray() << 200
                                << agent;
    QTest::newRow("keys list") << op([](BackendClient &c) { return c.keys().list(); }) << QByteArray("GET")
                               << QByteArray("/api/keys") << QByteArray() << 200 << QByteArray("[]");
    QTest::newRow("keys create trims key")
        << op([](BackendClient &c) {
               return c.keys().create("anthropic", "  sk-ant-1 \n", QStringLiteral("Work"));
           })
        << QByteArray("POST") << QByteArray("/api/keys")
        << QByteArray(R"({"provider":"anthropic","key":"sk-ant-1","label":"Work"})") << 201
        << QByteArray(R"({"id":"k1"})");
    QTest::newRow("keys create without label")
        << op([](BackendClient &c) { return c.keys().create("openai", "sk-2"); }) << QByteArray("POST")
        << QByteArray("/api/keys") << QByteArray(R"({"provider":"openai","key":"sk-2"})") << 201
        << QByteArray("{}");
    QTest::newRow("keys delete") << op([](BackendClient &c) { return c.keys().remove("k1"); })
                                 << QByteArray("DELETE") << QByteArray("/api/keys/k1") << QByteArray() << 204
                                 << QByteArray();
    QTest::newRow("keys test") << op([](BackendClient &c) { return c.keys().test("k1"); })
                               << QByteArray("POST") << QByteArray("/api/keys/k1/test") << QByteArray() << 200
                               << QByteArray(R"({"valid":true})");
    QTest::newRow("keys update") << op([](BackendClient &c) {
        return c.keys().update("k1", { { "isDefault", true } });
    }) << QByteArray("PATCH") << QByteArray("/api/keys/k1")
                                 << QByteArray(R"({"isDefault":true})") << 200 << QByteArray("{}");

    // Agent tasks.
    QTest::newRow("tasks create")
        << op([](BackendClient &c) {
               RemoteTaskRequest request;
               request.agentId = "ag1";
               request.taskType = "daily-briefing";
               request.title = "Plan";
               request.userProvided = { { "zeta", "last" }, { "alpha", "first" } };
               request.contextFiles
                   = { contextFile("Docs/a.md", "A", 1), contextFile("Docs/b.md", "Bee", 3) };
               request.userApiKeyId = "k1";
               return c.tasks().create(request);
           })
        << QByteArray("POST") << QByteArray("/api/tasks")
        << QByteArray(R"({"agentId":"ag1","taskType":"daily-briefing","title":"Plan",)"
                      R"("input":{"userProvided":{"zeta":"last","alpha":"first"},)"
                      R"("context":{"files":[{"path":"Docs/a.md","content":"A","tokenEstimate":1},)"
                      R"({"path":"Docs/b.md","content":"Bee","tokenEstimate":3}],)"
                      R"("totalTokenEstimate":4}},"executionMode":"byok","userApiKeyId":"k1"})")
        << 201 << QByteArray(R"({"taskId":"t1"})");
    QTest::newRow("tasks create without key choice")
        << op([](BackendClient &c) {
               RemoteTaskRequest request;
               request.agentId = "ag1";
               request.taskType = "s";
               request.title = "T";
               return c.tasks().create(request);
           })
        << QByteArray("POST") << QByteArray("/api/tasks")
        << QByteArray(R"({"agentId":"ag1","taskType":"s","title":"T",)"
                      R"("input":{"userProvided":{},"context":{"files":[],)"
                      R"("totalTokenEstimate":0}},"executionMode":"byok"})")
        << 201 << QByteArray(R"({"taskId":"t2"})");
    QTest::newRow("tasks get") << op([](BackendClient &c) { return c.tasks().get("t1"); })
                               << QByteArray("GET") << QByteArray("/api/tasks/t1") << QByteArray() << 200
                               << task;
    QTest::newRow("tasks list") << op([](BackendClient &c) { return c.tasks().list(); }) << QByteArray("GET")
                                << QByteArray("/api/tasks") << QByteArray() << 200 << ("[" + task + "]");
    QTest::newRow("tasks list undelivered")
        << op([](BackendClient &c) { return c.tasks().list(true); }) << QByteArray("GET")
        << QByteArray("/api/tasks?undelivered=true") << QByteArray() << 200 << QByteArray("[]");
    QTest::newRow("tasks ack") << op([](BackendClient &c) { return c.tasks().ack("t1"); })
                               << QByteArray("POST") << QByteArray("/api/tasks/t1/ack") << QByteArray() << 200
                               << QByteArray("{}");
    QTest::newRow("tasks cancel") << op([](BackendClient &c) { return c.tasks().cancel("t1"); })
                                  << QByteArray("POST") << QByteArray("/api/tasks/t1/cancel") << QByteArray()
                                  << 200 << QByteArray("{}");
    QTest::newRow("tasks devRun") << op([](BackendClient &c) { return c.tasks().devRun("t1"); })
                                  << QByteArray("POST") << QByteArray("/api/dev/run-task/t1") << QByteArray()
                                  << 200 << QByteArray("{}");

    // Workspaces, members and invites.
    QTest::newRow("workspaces list") << op([](BackendClient &c) { return c.workspaces().list(); })
                                     << QByteArray("GET") << QByteArray("/api/workspaces") << QByteArray()
                                     << 200 << ("[" + workspace + "]");
    QTest::newRow("workspaces get") << op([](BackendClient &c) { return c.workspaces().get("w1"); })
                                    << QByteArray("GET") << QByteArray("/api/workspaces/w1") << QByteArray()
                                    << 200 << workspace;
    QTest::newRow("workspaces create")
        << op([](BackendClient &c) { return c.workspaces().create("Acme", QStringLiteral("Our team")); })
        << QByteArray("POST") << QByteArray("/api/workspaces")
        << QByteArray(R"({"name":"Acme","description":"Our team"})") << 201 << workspace;
    QTest::newRow("workspaces create without description")
        << op([](BackendClient &c) { return c.workspaces().create("Acme"); }) << QByteArray("POST")
        << QByteArray("/api/workspaces") << QByteArray(R"({"name":"Acme"})") << 201 << workspace;
    QTest::newRow("workspaces update") << op([](BackendClient &c) {
        return c.workspaces().update("w1", { { "name", "New" } });
    }) << QByteArray("PATCH") << QByteArray("/api/workspaces/w1")
                                       << QByteArray(R"({"name":"New"})") << 200 << workspace;
    QTest::newRow("workspaces join") << op([](BackendClient &c) { return c.workspaces().join("ABCD-1234"); })
                                     << QByteArray("POST") << QByteArray("/api/workspaces/join")
                                     << QByteArray(R"({"code":"ABCD-1234"})") << 200 << workspace;
    QTest::newRow("members") << op([](BackendClient &c) { return c.workspaces().members("w1"); })
                             << QByteArray("GET") << QByteArray("/api/workspaces/w1/members") << QByteArray()
                             << 200 << QByteArray(R"([{"userId":"u1","role":"owner"}])");
    QTest::newRow("update member") << op([](BackendClient &c) {
        return c.workspaces().updateMember("w1", "u2", "admin");
    }) << QByteArray("PATCH") << QByteArray("/api/workspaces/w1/members/u2")
                                   << QByteArray(R"({"role":"admin"})") << 200 << QByteArray("{}");
    QTest::newRow("remove member") << op([](BackendClient &c) {
        return c.workspaces().removeMember("w1", "u2");
    }) << QByteArray("DELETE") << QByteArray("/api/workspaces/w1/members/u2")
                                   << QByteArray() << 204 << QByteArray();
    QTest::newRow("create invite")
        << op([](BackendClient &c) {
               return c.workspaces().createInvite(
                   "w1", InviteRequest { "member", QStringLiteral("a@b.c"), QStringLiteral("Ann"), 604800 });
           })
        << QByteArray("POST") << QByteArray("/api/workspaces/w1/invites")
        << QByteArray(R"({"role":"member","email":"a@b.c","name":"Ann","expiresIn":604800})") << 201
        << QByteArray(R"({"code":"C0DE","role":"member","expiresAt":null})");
    QTest::newRow("create invite without optionals") << op([](BackendClient &c) {
        return c.workspaces().createInvite("w1", InviteRequest { "viewer", std::nullopt, std::nullopt, 60 });
    }) << QByteArray("POST") << QByteArray("/api/workspaces/w1/invites")
                                                     << QByteArray(R"({"role":"viewer","expiresIn":60})")
                                                     << 201 << QByteArray(R"({"code":"C0DE"})");
    QTest::newRow("list invites") << op([](BackendClient &c) { return c.workspaces().listInvites("w1"); })
                                  << QByteArray("GET") << QByteArray("/api/workspaces/w1/invites")
                                  << QByteArray() << 200 << QByteArray("[]");
    QTest::newRow("revoke invite") << op([](BackendClient &c) {
        return c.workspaces().revokeInvite("w1", "i1");
    }) << QByteArray("DELETE") << QByteArray("/api/workspaces/w1/invites/i1")
                                   << QByteArray() << 204 << QByteArray();

    // Connectors.
    QTest::newRow("connectors list") << op([](BackendClient &c) { return c.connectors().list(); })
                                     << QByteArray("GET") << QByteArray("/api/connectors") << QByteArray()
                                     << 200 << QByteArray(R"([{"id":"acc1","provider":"gmail"}])");
    QTest::newRow("connectors prepare")
        << op([](BackendClient &c) { return c.connectors().prepare("google-calendar"); })
        << QByteArray("POST") << QByteArray("/api/connectors/google-calendar/prepare") << QByteArray() << 200
        << QByteArray(R"({"connectUrl":"https://example.test/auth"})");
    QTest::newRow("connectors disconnect")
        << op([](BackendClient &c) { return c.connectors().disconnect("acc1"); }) << QByteArray("DELETE")
        << QByteArray("/api/connectors/acc1") << QByteArray() << 204 << QByteArray();
    QTest::newRow("calendar events without date")
        << op([](BackendClient &c) { return c.connectors().googleCalendar().events(); }) << QByteArray("GET")
        << QByteArray("/api/connectors/google-calendar/events") << QByteArray() << 200
        << QByteArray(R"({"events":[]})");
    QTest::newRow("calendar events of a day")
        << op([](BackendClient &c) { return c.connectors().googleCalendar().events(QDate(2026, 4, 7)); })
        << QByteArray("GET") << QByteArray("/api/connectors/google-calendar/events?date=2026-04-07")
        << QByteArray() << 200 << QByteArray(R"({"events":[]})");
    QTest::newRow("calendar respond")
        << op([](BackendClient &c) {
               return c.connectors().googleCalendar().respond("e1", "primary", "accepted");
           })
        << QByteArray("POST") << QByteArray("/api/connectors/google-calendar/respond")
        << QByteArray(R"({"eventId":"e1","calendarId":"primary","response":"accepted"})") << 200
        << QByteArray("{}");
    QTest::newRow("gmail recent default")
        << op([](BackendClient &c) { return c.connectors().gmail().recentEmails(); }) << QByteArray("GET")
        << QByteArray("/api/connectors/gmail/recent?maxResults=20") << QByteArray() << 200
        << QByteArray(R"({"emails":[]})");
    QTest::newRow("gmail recent 30") << op([](BackendClient &c) {
        return c.connectors().gmail().recentEmails(30);
    }) << QByteArray("GET") << QByteArray("/api/connectors/gmail/recent?maxResults=30")
                                     << QByteArray() << 200 << QByteArray(R"({"emails":[]})");
    QTest::newRow("gmail send without thread") << op([](BackendClient &c) {
        return c.connectors().gmail().send(OutgoingEmail { "a@b.c", "Hi", "Body", std::nullopt });
    }) << QByteArray("POST") << QByteArray("/api/connectors/gmail/send")
                                               << QByteArray(R"({"to":"a@b.c","subject":"Hi","text":"Body"})")
                                               << 200 << QByteArray("{}");
    QTest::newRow("gmail send in thread")
        << op([](BackendClient &c) {
               return c.connectors().gmail().send(
                   OutgoingEmail { "a@b.c", "Re: Hi", "Body", QStringLiteral("th1") });
           })
        << QByteArray("POST") << QByteArray("/api/connectors/gmail/send")
        << QByteArray(R"({"to":"a@b.c","subject":"Re: Hi","text":"Body","threadId":"th1"})") << 200
        << QByteArray("{}");
    QTest::newRow("slack channels") << op([](BackendClient &c) { return c.connectors().slack().channels(); })
                                    << QByteArray("GET") << QByteArray("/api/connectors/slack/channels")
                                    << QByteArray() << 200 << QByteArray(R"([{"id":"C1"}])");
    QTest::newRow("slack recent default")
        << op([](BackendClient &c) { return c.connectors().slack().recentMessages(); }) << QByteArray("GET")
        << QByteArray("/api/connectors/slack/recent-messages?hours=24") << QByteArray() << 200
        << QByteArray(R"({"channels":[],"hours":24})");
    QTest::newRow("slack recent 48") << op([](BackendClient &c) {
        return c.connectors().slack().recentMessages(48);
    }) << QByteArray("GET") << QByteArray("/api/connectors/slack/recent-messages?hours=48")
                                     << QByteArray() << 200 << QByteArray(R"({"channels":[],"hours":48})");
    QTest::newRow("slack send") << op([](BackendClient &c) {
        return c.connectors().slack().send("@ann", "Hello");
    }) << QByteArray("POST") << QByteArray("/api/connectors/slack/send")
                                << QByteArray(R"({"to":"@ann","text":"Hello"})") << 200 << QByteArray("{}");
    QTest::newRow("slack message") << op([](BackendClient &c) {
        return c.connectors().slack().sendMessage("#general", "Hello");
    }) << QByteArray("POST") << QByteArray("/api/connectors/slack/message")
                                   << QByteArray(R"({"channel":"#general","text":"Hello"})") << 200
                                   << QByteArray("{}");

    // Input generation.
    QTest::newRow("generate inputs")
        << op([](BackendClient &c) {
               InputsRequest request;
               request.userApiKeyId = "k1";
               request.skillName = "Brief";
               request.skillDescription = "Writes a brief";
               request.inputSchema = { { "topic", "Topic", true, "text", std::nullopt } };
               request.taskTitle = "Launch";
               request.projectName = "Spring";
               request.projectGoal = "Ship";
               request.siblingTasks = { { "Design", std::nullopt }, { "Copy", QStringLiteral("Words") } };
               return c.inputs().run(request);
           })
        << QByteArray("POST") << QByteArray("/api/generate-inputs")
        << QByteArray(R"({"userApiKeyId":"k1","skillName":"Brief","skillDescription":"Writes a brief",)"
                      R"("inputSchema":{"topic":{"label":"Topic","required":true,"type":"text"}},)"
                      R"("taskTitle":"Launch","projectName":"Spring","projectGoal":"Ship",)"
                      R"("siblingTasks":[{"title":"Design"},{"title":"Copy","description":"Words"}]})")
        << 200 << QByteArray(R"({"inputs":{"topic":"Spring launch"}})");
    QTest::newRow("generate inputs without schema")
        << op([](BackendClient &c) {
               InputsRequest request;
               request.userApiKeyId = "k1";
               return c.inputs().run(request);
           })
        << QByteArray("POST") << QByteArray("/api/generate-inputs")
        << QByteArray(R"({"userApiKeyId":"k1","skillName":"","skillDescription":"",)"
                      R"("inputSchema":{},"taskTitle":"","projectName":"","siblingTasks":[]})")
        << 200 << QByteArray(R"({"inputs":{}})");

    // Sync status and setup (JSON, with the provider's token).
    QTest::newRow("sync status") << op([](BackendClient &c) { return c.sync().status("w 1&x=/y"); })
                                 << QByteArray("GET")
                                 << QByteArray("/api/sync/status?workspaceId=w%201%26x%3D%2Fy")
                                 << QByteArray() << 200 << QByteArray(R"({"configured":false})");
    QTest::newRow("sync setup") << op([](BackendClient &c) { return c.sync().setup("w1"); })
                                << QByteArray("POST") << QByteArray("/api/sync/setup")
                                << QByteArray(R"({"workspaceId":"w1"})") << 200
                                << QByteArray(R"({"salt":"00ff"})");
}

void tst_ResourceApis::sendsOperation()
{
    QFETCH(Operation, operation);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QByteArray, answer);

    StandInServer server;
    BackendClient client(server.baseUrl());
    client.setTokenProvider(
        [] { return QtFuture::makeReadyFuture(std::optional<QString>(QStringLiteral("tok"))); });
    server.answer(status, answer);
    const std::optional<CallError> error = await(operation(client));
    QVERIFY2(!error, error ? qPrintable(error->message()) : "");
    QCOMPARE(server.requests().size(), 1);
    const StandInServer::Request &request = server.last();
    QCOMPARE(request.method, method);
    QCOMPARE(request.target, target);
    QCOMPARE(request.body, body);
    QCOMPARE(request.header("content-type"), "application/json");
    QCOMPARE(request.header("authorization"), "Bearer tok");
}

void tst_ResourceApis::readsCatalogAgents()
{
    StandInServer server;
    BackendClient client(server.baseUrl());
    server.answer(200, R"([{"id":"ag1","slug":"personal-assistant","name":"Ruva","role":"Chief of Staff",
        "description":"Helps","areaName":"Operations","areaColor":"orange","extra":1,
        "skills":[{"id":"daily-briefing","name":"Daily briefing","description":"Plans the day","bcDeps":null,
                   "inputSchema":{"priorities":{"label":"Priorities","type":"textarea","required":true},
                                  "energy":{"label":"Energy","type":"text","required":false,"placeholder":"High"}}},
                  {"id":"notes","name":"Notes","bcDeps":["Business Context/"]}]}])");
    const auto reply = await(client.agents().list());
    QVERIFY2(reply.ok(), qPrintable(reply.error().message()));
    QCOMPARE(reply.value().size(), 1);
    const CatalogAgent &agent = reply.value().first();
    QCOMPARE(agent.id, "ag1");
    QCOMPARE(agent.slug, "personal-assistant");
    QCOMPARE(agent.role, "Chief of Staff");
    QCOMPARE(agent.areaName, "Operations");
    QCOMPARE(agent.areaColor, "orange");
    QCOMPARE(agent.skills.size(), 2);

    const CatalogSkill &briefing = agent.skills[0];
    QCOMPARE(briefing.id, "daily-briefing");
    QVERIFY(!briefing.bcDeps.has_value());
    // The schema keeps the order the backend sent, not alphabetical order.
    QCOMPARE(briefing.inputSchema.size(), 2);
    QCOMPARE(briefing.inputSchema[0].name, "priorities");
    QVERIFY(briefing.inputSchema[0].required);
    QVERIFY(briefing.inputSchema[0].isMultiLine());
    QVERIFY(!briefing.inputSchema[0].placeholder);
    QCOMPARE(briefing.inputSchema[1].name, "energy");
    QCOMPARE(briefing.inputSchema[1].placeholder, QStringLiteral("High"));

    QCOMPARE(agent.skills[1].bcDeps, QStringList { "Business Context/" });
    QVERIFY(agent.skills[1].inputSchema.isEmpty());
}

void tst_ResourceApis::calendarEventsKeepEveryField()
{
    StandInServer server;
    BackendClient client(server.baseUrl());
    const QByteArray event
        = R"({"id":"e1","title":"Stand-up","start":"2026-04-07T09:00:00Z","end":"2026-04-07T09:15:00Z",)"
          R"("isAllDay":false,"calendarId":"primary","attendees":[{"email":"a@b.c"}],"zoom":null})";
    server.answer(200,
        R"({"events":[)" + event
            + R"(,{"title":"Holiday","start":"2026-04-07","end":"2026-04-08",)"
              R"("isAllDay":true,"location":"Home"}]})");
    const auto reply = await(client.connectors().googleCalendar().events(QDate(2026, 4, 7)));
    QVERIFY2(reply.ok(), qPrintable(reply.error().message()));
    QCOMPARE(reply.value().size(), 2);
    const CalendarEvent &first = reply.value()[0];
    QCOMPARE(first.title, "Stand-up");
    QCOMPARE(first.start, "2026-04-07T09:00:00Z");
    QVERIFY(!first.isAllDay);
    QVERIFY(!first.location);
    // Passed on as the backend sent it: every field, in order, nulls included.
    QCOMPARE(QByteArray::fromStdString(first.json.dump()), event);
    QVERIFY(reply.value()[1].isAllDay);
    QCOMPARE(reply.value()[1].location, QStringLiteral("Home"));
}

void tst_ResourceApis::readsRemoteTasks()
{
    StandInServer server;
    BackendClient client(server.baseUrl());
    server.answer(
        200, R"([{"id":"t1","taskType":"brief","createdAt":"2026-04-07T10:00:00.000Z","status":"running"},
        {"id":"t2","status":"completed","progress":100,"result":"# Done","completedAt":"2026-04-07T10:05:00.000Z"},
        {"id":"t3","status":"failed","progress":42.5,"error":{"message":"Provider key invalid"}},
        {"id":"t4","status":"completed","progress":100,"result":null}])");
    const auto reply = await(client.tasks().list(true));
    QVERIFY2(reply.ok(), qPrintable(reply.error().message()));
    const QList<RemoteTask> &tasks = reply.value();
    QCOMPARE(tasks.size(), 4);
    QCOMPARE(tasks[0].progress, 0.0); // absent reads as 0
    QCOMPARE(tasks[0].taskType, "brief");
    QVERIFY(!tasks[0].result);
    QCOMPARE(tasks[1].result, QStringLiteral("# Done"));
    QCOMPARE(tasks[1].completedAt, QStringLiteral("2026-04-07T10:05:00.000Z"));
    QCOMPARE(tasks[2].progress, 42.5);
    QCOMPARE(tasks[2].errorMessage, QStringLiteral("Provider key invalid"));
    // Completed but already delivered: no result.
    QCOMPARE(tasks[3].status, "completed");
    QVERIFY(!tasks[3].result);
}

void tst_ResourceApis::readsWorkspaceRecords()
{
    StandInServer server;
    BackendClient client(server.baseUrl());
    server.answer(200, R"({"id":"w1","name":"Acme","description":null,"createdAt":"c","updatedAt":"u"})");
    server.answer(
        200, R"([{"userId":"u1","role":"owner","joinedAt":"j","name":"Ann Lee","email":"ann@x.y"}])");
    server.answer(
        200, R"([{"id":"i1","code":"C0DE","role":"member","email":null,"recipientName":"Bo","expiresAt":null,
        "maxUses":1,"useCount":0,"inviterName":"Ann","createdAt":"c"}])");
    server.answer(201, R"({"code":"NEW1","role":"admin","email":"z@x.y","recipientName":null,"maxUses":null,
        "expiresAt":"2026-04-14T00:00:00.000Z"})");

    const auto workspace = await(client.workspaces().get("w1"));
    QVERIFY(workspace.ok());
    QCOMPARE(workspace.value().name, "Acme");
    QVERIFY(workspace.value().description.isEmpty());
    QVERIFY(!workspace.value().rootPath);

    const auto members = await(client.workspaces().members("w1"));
    QVERIFY(members.ok());
    QCOMPARE(members.value().first().email, "ann@x.y");
    QCOMPARE(members.value().first().name, "Ann Lee");

    const auto invites = await(client.workspaces().listInvites("w1"));
    QVERIFY(invites.ok());
    const InviteRecord &invite = invites.value().first();
    QCOMPARE(invite.code, "C0DE");
    QVERIFY(!invite.email);
    QCOMPARE(invite.recipientName, QStringLiteral("Bo"));
    QVERIFY(!invite.expiresAt); // never expires
    QCOMPARE(invite.maxUses, 1);
    QCOMPARE(invite.inviterName, QStringLiteral("Ann"));

    const auto created
        = await(client.workspaces().createInvite("w1", InviteRequest { "admin", {}, {}, 604800 }));
    QVERIFY(created.ok());
    QCOMPARE(created.value().code, "NEW1");
    QCOMPARE(created.value().expiresAt, QStringLiteral("2026-04-14T00:00:00.000Z"));
    QVERIFY(!created.value().maxUses);
}

void tst_ResourceApis::readsConnectorAnswers()
{
    StandInServer server;
    BackendClient client(server.baseUrl());
    server.answer(200, R"([{"id":"a1","provider":"slack","accountName":"Acme"}])");
    server.answer(
        200, R"({"emails":[{"from":"Bo <bo@x.y>","subject":"Hi","date":"Tue","snippet":"…","isRead":false}],
        "fetchedAt":"2026-04-07T08:00:00.000Z"})");
    server.answer(200, R"({"channels":[{"name":"general","isPrivate":false,
        "messages":[{"time":"09:00","user":"ann","text":"Morning"}]}],"hours":24,"fetchedAt":"f"})");
    server.answer(200, R"({"inputs":{"b":"second","a":"first","n":3,"skip":null}})");

    const auto accounts = await(client.connectors().list());
    QVERIFY(accounts.ok());
    QCOMPARE(accounts.value().first().provider, "slack");
    QVERIFY(!accounts.value().first().accountEmail);
    QCOMPARE(accounts.value().first().accountName, QStringLiteral("Acme"));

    const auto emails = await(client.connectors().gmail().recentEmails());
    QVERIFY(emails.ok());
    QCOMPARE(emails.value().emails.first().from, "Bo <bo@x.y>");
    QVERIFY(!emails.value().emails.first().isRead);
    QCOMPARE(emails.value().fetchedAt, "2026-04-07T08:00:00.000Z");

    const auto slack = await(client.connectors().slack().recentMessages());
    QVERIFY(slack.ok());
    QCOMPARE(slack.value().hours, 24);
    QCOMPARE(slack.value().channels.first().messages.first().text, "Morning");

    const auto inputs = await(client.inputs().run(InputsRequest {}));
    QVERIFY(inputs.ok());
    const tw::model::InputValues expected { { "b", "second" }, { "a", "first" }, { "n", "3" } };
    QCOMPARE(inputs.value(), expected);
}

void tst_ResourceApis::readsSyncStatusFieldByField()
{
    StandInServer server;
    BackendClient client(server.baseUrl());
    server.answer(200,
        R"({"configured":true,"enabled":true,"salt":"a1b2","storageUsed":2048,"storageLimit":5368709120})");
    server.answer(200, R"({"configured":false})");

    const auto full = await(client.sync().status("w1"));
    QVERIFY(full.ok());
    QCOMPARE(full.value().configured, true);
    QCOMPARE(full.value().salt, QStringLiteral("a1b2"));
    QCOMPARE(full.value().storageUsed, 2048);
    QCOMPARE(full.value().storageLimit, Q_INT64_C(5368709120));
    QVERIFY(!full.value().lastSyncAt);

    // Fields the backend leaves out stay unset, so merging keeps the local values.
    const auto partial = await(client.sync().status("w1"));
    QVERIFY(partial.ok());
    QCOMPARE(partial.value().configured, false);
    QVERIFY(!partial.value().enabled);
    QVERIFY(!partial.value().salt);
    QVERIFY(!partial.value().storageLimit);
}

void tst_ResourceApis::rejectsAnswersOfWrongShape_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("mentions");

    QTest::newRow("list is an object") << op([](BackendClient &c) { return c.workspaces().list(); })
                                       << QByteArray(R"({"workspaces":[]})") << "not a list";
    QTest::newRow("agent without id") << op([](BackendClient &c) { return c.agents().list(); })
                                      << QByteArray(R"([{"slug":"x"}])") << "\"id\"";
    QTest::newRow("flag is text") << op([](BackendClient &c) { return c.keys().list(); })
                                  << QByteArray(R"([{"id":"k","isDefault":"yes"}])") << "\"isDefault\"";
    QTest::newRow("progress is text") << op([](BackendClient &c) { return c.tasks().get("t"); })
                                      << QByteArray(R"({"id":"t","progress":"half"})") << "\"progress\"";
    QTest::newRow("task id missing") << op([](BackendClient &c) {
        return c.tasks().create(RemoteTaskRequest {});
    }) << QByteArray(R"({"id":"t"})") << "\"taskId\"";
    QTest::newRow("events not a list")
        << op([](BackendClient &c) { return c.connectors().googleCalendar().events(); })
        << QByteArray(R"({"events":{"a":1}})") << "\"events\"";
    QTest::newRow("valid missing is false, not an error")
        << op([](BackendClient &c) { return c.keys().test("k"); }) << QByteArray("{}") << "";
    QTest::newRow("204 where a value is needed")
        << op([](BackendClient &c) { return c.workspaces().get("w"); }) << QByteArray() << "no content";
}

void tst_ResourceApis::rejectsAnswersOfWrongShape()
{
    QFETCH(Operation, operation);
    QFETCH(QByteArray, answer);
    QFETCH(QString, mentions);

    StandInServer server;
    BackendClient client(server.baseUrl());
    server.answer(answer.isEmpty() ? 204 : 200, answer);
    const std::optional<CallError> error = await(operation(client));
    if (mentions.isEmpty()) {
        QVERIFY(!error);
        return;
    }
    QVERIFY(error);
    QCOMPARE(error->kind(), CallError::Kind::Parse);
    QVERIFY2(error->message().contains(mentions), qPrintable(error->message()));
}

QTEST_GUILESS_MAIN(tst_ResourceApis)
#include "tst_ResourceApis.moc"
