// Agent tasks against the real server and a stand-in provider on loopback: the whole cycle,
// the key each task runs with, what the prompt holds, failures, retries and cancellation.
#include "AgentFixture.h"
#include "ApiClient.h"
#include "FakeProvider.h"
#include "ServerProcess.h"

#include <QElapsedTimer>
#include <QTest>

using namespace agents;

Q_DECLARE_METATYPE(FakeProvider::Step)

class TestAgents : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_provider.listen());
        m_provider.acceptKeys({ kAnthropicKey, kOtherAnthropicKey, kOpenAiKey });
        m_server = std::make_unique<ServerProcess>(
            QStringList { "--anthropic-base-url", m_provider.baseUrl(), "--openai-base-url",
                m_provider.baseUrl() + "/", "--openai-model", "local-llama", "--provider-attempts", "3",
                "--provider-backoff-ms", "50", "--agent-workers", "4", "--agent-tasks-per-user", "2" });
        QString error;
        QVERIFY2(m_server->start(&error), qPrintable(error));
        m_api = std::make_unique<ApiClient>(m_server->baseUrl());
    }

    void wholeCycle()
    {
        const auto user = m_api->signUp(QStringLiteral("Cycle"));
        QVERIFY(!addKey(*m_api, user, "anthropic", kAnthropicKey).empty());
        m_provider.scriptFor("cycle-task", FakeProvider::reply("# Plan\n\nShip the kites.", 1000));
        const std::string id = createTask(*m_api, user, taskBody("cycle-task"));
        QVERIFY(!id.empty());

        Json task = waitForStatus(*m_api, user, id, { "running" });
        TW_COMPARE(task["status"], "running");
        TW_COMPARE(task["taskType"], kSkillId);
        QVERIFY(!task.contains("result"));
        task = waitForStatus(*m_api, user, id, { "completed", "failed" });
        TW_COMPARE(task["status"], "completed");
        TW_COMPARE(task["result"], "# Plan\n\nShip the kites.");
        TW_COMPARE(task["progress"], 100);
        QVERIFY(task["completedAt"].is_string());

        const auto undelivered = [&] {
            std::vector<std::string> ids;
            for (const Json &t :
                m_api->send("GET", "/api/tasks?undelivered=true", QByteArray(), user.accessToken).json)
                ids.push_back(t["id"]);
            return ids;
        };
        TW_COMPARE(undelivered(), std::vector<std::string> { id });
        const QString path = QString::fromStdString("/api/tasks/" + id);
        TW_COMPARE(m_api->send("POST", path + "/ack", QByteArray(), user.accessToken).status, 204);
        TW_COMPARE(undelivered(), std::vector<std::string> {});
        // Delivered: still listed in full, no longer with its result.
        task = getTask(*m_api, user, id);
        TW_COMPARE(task["status"], "completed");
        QVERIFY(!task.contains("result"));
        TW_COMPARE(m_api->send("GET", "/api/tasks", QByteArray(), user.accessToken).json.size(), size_t(1));
        TW_COMPARE(m_api->send("POST", path + "/ack", QByteArray(), user.accessToken).status, 204);
    }

    void promptHoldsInputsAndContext()
    {
        const auto user = m_api->signUp(QStringLiteral("Prompt"));
        addKey(*m_api, user, "anthropic", kAnthropicKey);
        const std::string id = createTask(*m_api, user, taskBody("prompt-task", "Double the signups"));
        waitForStatus(*m_api, user, id, { "completed", "failed" });
        const auto seen = m_provider.requestsWith("prompt-task");
        TW_COMPARE(seen.size(), 1);
        const Json body = Json::parse(seen[0].body.toStdString());
        const std::string system = body["system"];
        const std::string prompt = body["messages"][0]["content"];
        QVERIFY(system.find("Mara Quinn") != std::string::npos);
        QVERIFY(system.find("Marketing Director") != std::string::npos);
        QVERIFY(system.find("Markdown") != std::string::npos);
        for (const char *part :
            { "Quarterly marketing plan", "### Quarter\nQ3 2025", "### Goals\nDouble the signups",
                "### Business Context/strategy.md", "We sell ``` fenced kites to schools." })
            QVERIFY2(prompt.find(part) != std::string::npos, part);
        // The file's own backticks cannot close the fence around it.
        QVERIFY(prompt.find("````markdown\nWe sell") != std::string::npos);
        TW_COMPARE(body["model"], "claude-sonnet-4-5");
    }

    // Which key and which API a task runs with.
    void keyChoice_data()
    {
        QTest::addColumn<QByteArrayList>("keys"); // "provider:key", added in order
        QTest::addColumn<int>("chosen"); // index into keys, -1 for none
        QTest::addColumn<QByteArray>("expectedKey");
        QTest::addColumn<QByteArray>("expectedPath");
        const QByteArray first = "anthropic:" + kAnthropicKey;
        const QByteArray second = "anthropic:" + kOtherAnthropicKey;
        const QByteArray openai = "openai:" + kOpenAiKey;
        QTest::newRow("the chosen one")
            << QByteArrayList { first, second } << 1 << kOtherAnthropicKey << QByteArray("/v1/messages");
        QTest::newRow("default when none chosen")
            << QByteArrayList { first, second } << -1 << kAnthropicKey << QByteArray("/v1/messages");
        QTest::newRow("Anthropic before OpenAI")
            << QByteArrayList { openai, first } << -1 << kAnthropicKey << QByteArray("/v1/messages");
        QTest::newRow("OpenAI chosen")
            << QByteArrayList { first, openai } << 1 << kOpenAiKey << QByteArray("/v1/chat/completions");
        QTest::newRow("OpenAI alone")
            << QByteArrayList { openai } << -1 << kOpenAiKey << QByteArray("/v1/chat/completions");
    }

    void keyChoice()
    {
        QFETCH(QByteArrayList, keys);
        QFETCH(int, chosen);
        QFETCH(QByteArray, expectedKey);
        QFETCH(QByteArray, expectedPath);
        const auto user = m_api->signUp(QStringLiteral("Keys"));
        std::vector<std::string> ids;
        for (const QByteArray &entry : keys) {
            const qsizetype colon = entry.indexOf(':');
            ids.push_back(addKey(*m_api, user, entry.left(colon).constData(), entry.mid(colon + 1)));
        }
        const std::string marker = "key-choice-" + std::string(QTest::currentDataTag());
        Json body = taskBody(marker);
        if (chosen >= 0)
            body["userApiKeyId"] = ids[size_t(chosen)];
        const std::string id = createTask(*m_api, user, body);
        TW_COMPARE(waitForStatus(*m_api, user, id, { "completed", "failed" })["status"], "completed");
        const auto seen = m_provider.requestsWith(QByteArray::fromStdString(marker));
        TW_COMPARE(seen.size(), 1);
        TW_COMPARE(seen[0].key.toStdString(), expectedKey.toStdString());
        TW_COMPARE(seen[0].path.toStdString(), expectedPath.toStdString());
        if (expectedPath == "/v1/chat/completions")
            TW_COMPARE(Json::parse(seen[0].body.toStdString())["model"], "local-llama");
    }

    // What the provider does, and how the task ends.
    void providerAnswers_data()
    {
        QTest::addColumn<QList<FakeProvider::Step>>("steps");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("resultOrError"); // the result, or a part of the error message
        QTest::addColumn<int>("calls");
        using F = FakeProvider;
        const QByteArray good = kAnthropicKey;
        QTest::newRow("429 then answer")
            << QList<F::Step> { F::rateLimited(1), F::reply("after the wait") } << good << "completed"
            << "after the wait" << 2;
        QTest::newRow("500 then answer")
            << QList<F::Step> { F::raw(500, "{}"), F::reply("second try") } << good << "completed"
            << "second try" << 2;
        QTest::newRow("dropped then answer")
            << QList<F::Step> { F::drop(), F::reply("after the drop") } << good << "completed"
            << "after the drop" << 2;
        QTest::newRow("500 every time")
            << QList<F::Step> { F::raw(500, R"({"error":{"message":"overloaded"}})"),
                   F::raw(502, "bad gateway"), F::raw(503, "{}") }
            << good << "failed"
            << "HTTP 503" << 3;
        QTest::newRow("not JSON") << QList<F::Step> { F::raw(200, "<html>proxy login</html>") } << good
                                  << "failed"
                                  << "not a model reply" << 1;
        QTest::newRow("bad request, no retry")
            << QList<F::Step> { F::raw(400, R"({"type":"error","error":{"message":"prompt is too long"}})") }
            << good << "failed"
            << "prompt is too long" << 1;
        QTest::newRow("empty answer") << QList<F::Step> { F::reply("") } << good << "failed"
                                      << "nothing" << 1;
        QTest::newRow("wrong key") << QList<F::Step> {} << QByteArray("sk-ant-api03-WRONGkey0123456789abcdef")
                                   << "failed"
                                   << "refused the API key" << 1;
    }

    void providerAnswers()
    {
        QFETCH(QList<FakeProvider::Step>, steps);
        QFETCH(QByteArray, key);
        QFETCH(QString, status);
        QFETCH(QString, resultOrError);
        QFETCH(int, calls);
        const auto user = m_api->signUp(QStringLiteral("Answers"));
        addKey(*m_api, user, "anthropic", key);
        const QByteArray marker = "answers-" + QByteArray(QTest::currentDataTag());
        for (const auto &step : steps)
            m_provider.scriptFor(marker, step);
        const std::string id = createTask(*m_api, user, taskBody(marker.toStdString()));
        const Json task = waitForStatus(*m_api, user, id, { "completed", "failed" });
        TW_COMPARE(task["status"], status.toStdString());
        if (status == "completed") {
            TW_COMPARE(task["result"], resultOrError.toStdString());
        } else {
            const std::string message = task["error"]["message"];
            QVERIFY2(message.find(resultOrError.toStdString()) != std::string::npos, message.c_str());
            QVERIFY(message.find(key.toStdString()) == std::string::npos);
        }
        TW_COMPARE(m_provider.requestsWith(marker).size(), calls);
    }

    void retryAfterIsHonoured()
    {
        const auto user = m_api->signUp(QStringLiteral("Patient"));
        addKey(*m_api, user, "anthropic", kAnthropicKey);
        m_provider.scriptFor("patient-task", FakeProvider::rateLimited(1));
        QElapsedTimer timer;
        timer.start();
        const std::string id = createTask(*m_api, user, taskBody("patient-task"));
        TW_COMPARE(waitForStatus(*m_api, user, id, { "completed", "failed" })["status"], "completed");
        // The back-off alone is 50 ms; the provider asked for a second.
        QVERIFY(timer.elapsed() >= 1000);
    }

    void slowProviderTimesOut()
    {
        // A server of its own with a one-second limit per attempt and two attempts.
        ServerProcess server({ "--anthropic-base-url", m_provider.baseUrl(), "--provider-timeout", "1",
            "--provider-attempts", "2", "--provider-backoff-ms", "50" });
        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));
        ApiClient api(server.baseUrl());
        const auto user = api.signUp(QStringLiteral("Slow"));
        addKey(api, user, "anthropic", kAnthropicKey);
        m_provider.scriptFor("slow-task", FakeProvider::hang());
        m_provider.scriptFor("slow-task", FakeProvider::reply("too late", 3000));
        const std::string id = createTask(api, user, taskBody("slow-task"));
        const Json task = waitForStatus(api, user, id, { "completed", "failed" });
        TW_COMPARE(task["status"], "failed");
        const std::string message = task["error"]["message"];
        QVERIFY2(message.find("no answer within 1 seconds") != std::string::npos, message.c_str());
        TW_COMPARE(m_provider.requestsWith("slow-task").size(), 2);
    }

    void cancelStopsTheCall()
    {
        const auto user = m_api->signUp(QStringLiteral("Cancel"));
        addKey(*m_api, user, "anthropic", kAnthropicKey);
        m_provider.scriptFor("hanging-task", FakeProvider::hang());
        const int abandonedBefore = m_provider.abandoned();
        const std::string running = createTask(*m_api, user, taskBody("hanging-task"));
        TW_COMPARE(waitForStatus(*m_api, user, running, { "running" })["status"], "running");
        const ApiReply cancelled = m_api->send("POST",
            QString::fromStdString("/api/tasks/" + running + "/cancel"), QByteArray(), user.accessToken);
        TW_COMPARE(cancelled.status, 200);
        TW_COMPARE(cancelled.json["status"], "cancelled");
        QVERIFY(QTest::qWaitFor([&] { return m_provider.abandoned() > abandonedBefore; }, 10000));
        const Json task = getTask(*m_api, user, running);
        TW_COMPARE(task["status"], "cancelled");
        QVERIFY(!task.contains("result"));
        // A cancelled task waits to be delivered like any finished one; a finished one cannot be
        // cancelled.
        TW_COMPARE(
            m_api->send("GET", "/api/tasks?undelivered=true", QByteArray(), user.accessToken).json.size(),
            size_t(1));
        TW_COMPARE(m_api
                       ->send("POST", QString::fromStdString("/api/tasks/" + running + "/cancel"),
                           QByteArray(), user.accessToken)
                       .status,
            200);
        const std::string done = createTask(*m_api, user, taskBody("finished-task"));
        waitForStatus(*m_api, user, done, { "completed" });
        TW_COMPARE(m_api
                       ->send("POST", QString::fromStdString("/api/tasks/" + done + "/cancel"), QByteArray(),
                           user.accessToken)
                       .status,
            409);
    }

    void perUserLimit()
    {
        // Two running at once per user: the third waits while the first two hang.
        const auto user = m_api->signUp(QStringLiteral("Busy"));
        addKey(*m_api, user, "anthropic", kAnthropicKey);
        m_provider.scriptFor("busy-1", FakeProvider::hang());
        m_provider.scriptFor("busy-2", FakeProvider::hang());
        const std::string first = createTask(*m_api, user, taskBody("busy-1"));
        const std::string second = createTask(*m_api, user, taskBody("busy-2"));
        const std::string third = createTask(*m_api, user, taskBody("busy-3"));
        waitForStatus(*m_api, user, first, { "running" });
        waitForStatus(*m_api, user, second, { "running" });
        QTest::qWait(300);
        TW_COMPARE(getTask(*m_api, user, third)["status"], "queued");
        // Someone else's task is not held up by them.
        const auto other = m_api->signUp(QStringLiteral("Idle"));
        addKey(*m_api, other, "anthropic", kAnthropicKey);
        TW_COMPARE(waitForStatus(*m_api, other, createTask(*m_api, other, taskBody("idle-1")),
                       { "completed" })["status"],
            "completed");
        m_api->send("POST", QString::fromStdString("/api/tasks/" + first + "/cancel"), QByteArray(),
            user.accessToken);
        TW_COMPARE(waitForStatus(*m_api, user, third, { "completed" })["status"], "completed");
        m_api->send("POST", QString::fromStdString("/api/tasks/" + second + "/cancel"), QByteArray(),
            user.accessToken);
    }

    // Every task route, for its owner, for another user and without a token.
    void taskRoutesBelongToTheirOwner_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path"); // {id} is the owner's finished task
        QTest::addColumn<int>("owner");
        QTest::addColumn<int>("other");
        QTest::newRow("get") << QByteArray("GET") << "/api/tasks/{id}" << 200 << 404;
        QTest::newRow("ack") << QByteArray("POST") << "/api/tasks/{id}/ack" << 204 << 404;
        QTest::newRow("cancel finished") << QByteArray("POST") << "/api/tasks/{id}/cancel" << 409 << 404;
        QTest::newRow("dev run") << QByteArray("POST") << "/api/dev/run-task/{id}" << 202 << 404;
        QTest::newRow("unknown task") << QByteArray("GET") << "/api/tasks/task_nothere" << 404 << 404;
        QTest::newRow("list") << QByteArray("GET") << "/api/tasks" << 200 << 200;
    }

    void taskRoutesBelongToTheirOwner()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, owner);
        QFETCH(int, other);
        const auto alice = m_api->signUp(QStringLiteral("Alice"));
        const auto bob = m_api->signUp(QStringLiteral("Bob"));
        addKey(*m_api, alice, "anthropic", kAnthropicKey);
        addKey(*m_api, bob, "anthropic", kAnthropicKey);
        const std::string id = createTask(*m_api, alice, taskBody("owned"));
        waitForStatus(*m_api, alice, id, { "completed" });
        path.replace("{id}", QString::fromStdString(id));

        TW_COMPARE(m_api->send(method, path, QByteArray(), QByteArray()).status, 401);
        const ApiReply asBob = m_api->send(method, path, QByteArray(), bob.accessToken);
        TW_COMPARE(asBob.status, other);
        QVERIFY(!asBob.body.contains(QByteArray::fromStdString(id)));
        TW_COMPARE(m_api->send(method, path, QByteArray(), alice.accessToken).status, owner);
        // Bob's attempts changed nothing of Alice's.
        TW_COMPARE(getTask(*m_api, alice, id)["status"], "completed");
    }

    void refusedCreations_data()
    {
        QTest::addColumn<QByteArray>("patch"); // JSON merged over a valid body
        QTest::addColumn<bool>("withKey");
        QTest::addColumn<int>("status");
        QTest::newRow("unknown agent") << QByteArray(R"({"agentId":"agt_nobody"})") << true << 400;
        QTest::newRow("skill of no agent") << QByteArray(R"({"taskType":"no-such-skill"})") << true << 400;
        QTest::newRow("another agent's skill")
            << QByteArray(R"({"taskType":"daily-briefing"})") << true << 400;
        QTest::newRow("not byok") << QByteArray(R"({"executionMode":"managed"})") << true << 400;
        QTest::newRow("input not text")
            << QByteArray(R"({"input":{"userProvided":{"quarter":3}}})") << true << 400;
        QTest::newRow("context file without path")
            << QByteArray(R"({"input":{"context":{"files":[{"content":"x"}]}}})") << true << 400;
        QTest::newRow("no title") << QByteArray(R"({"title":""})") << true << 400;
        QTest::newRow("no key") << QByteArray("{}") << false << 400;
        QTest::newRow("someone else's key") << QByteArray(R"({"userApiKeyId":"{otherKey}"})") << true << 400;
        QTest::newRow("agent by slug") << QByteArray(R"({"agentId":"marketing-director"})") << true << 201;
    }

    void refusedCreations()
    {
        QFETCH(QByteArray, patch);
        QFETCH(bool, withKey);
        QFETCH(int, status);
        const auto user = m_api->signUp(QStringLiteral("Refused"));
        const auto stranger = m_api->signUp(QStringLiteral("Stranger"));
        const std::string otherKey = addKey(*m_api, stranger, "anthropic", kAnthropicKey);
        if (withKey)
            addKey(*m_api, user, "anthropic", kAnthropicKey);
        patch.replace("{otherKey}", QByteArray::fromStdString(otherKey));
        Json body = taskBody("refused");
        body.merge_patch(Json::parse(patch.toStdString()));
        const ApiReply reply = m_api->send("POST", "/api/tasks", body, user.accessToken);
        TW_COMPARE(reply.status, status);
        if (status == 400) {
            QVERIFY(!reply.error().empty());
            TW_COMPARE(
                m_api->send("GET", "/api/tasks", QByteArray(), user.accessToken).json.size(), size_t(0));
        }
    }

private:
    FakeProvider m_provider;
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<ApiClient> m_api;
};

QTEST_MAIN(TestAgents)
#include "tst_agents.moc"
