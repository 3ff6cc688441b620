// The task queue survives the server: killed mid-run (SIGKILL) and started again on the same
// data folder, every task ends completed or failed, none stays running, and no result is
// replaced by a later run.
#include "AgentFixture.h"
#include "ApiClient.h"
#include "FakeProvider.h"
#include "ServerProcess.h"

#include <QTest>

#include <map>

using namespace agents;

class TestAgentRestart : public QObject {
    Q_OBJECT

private:
    QStringList flags() const
    {
        return { "--anthropic-base-url", m_provider.baseUrl(), "--openai-base-url", m_provider.baseUrl(),
            "--agent-workers", "3", "--agent-tasks-per-user", "3", "--provider-backoff-ms", "50" };
    }

    bool restart(ServerProcess &server)
    {
        QString error;
        if (!server.start(&error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        m_api = std::make_unique<ApiClient>(server.baseUrl());
        return true;
    }

    std::map<std::string, Json> tasksOf(const ApiClient::Account &user)
    {
        std::map<std::string, Json> out;
        for (const Json &task : m_api->send("GET", "/api/tasks", QByteArray(), user.accessToken).json)
            out[task["id"]] = task;
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_provider.listen());
        m_provider.acceptKeys({ kAnthropicKey });
    }

    void killedDuringRuns()
    {
        ServerProcess server(flags());
        QVERIFY(restart(server));
        const auto user = m_api->signUp(QStringLiteral("Crash"));
        addKey(*m_api, user, "anthropic", kAnthropicKey);
        m_provider.setDefaultDelay(600);
        std::vector<std::string> ids;
        for (int i = 0; i < 9; ++i)
            ids.push_back(createTask(*m_api, user, taskBody("crash-" + std::to_string(i))));

        // Kill while some have finished and others are running.
        QVERIFY(QTest::qWaitFor(
            [&] {
                int completed = 0;
                int running = 0;
                for (const auto &[id, task] : tasksOf(user)) {
                    completed += task["status"] == "completed";
                    running += task["status"] == "running";
                }
                QTest::qWait(20);
                return completed >= 2 && running >= 1;
            },
            20000));
        std::map<std::string, std::string> resultsBefore;
        for (const auto &[id, task] : tasksOf(user))
            if (task["status"] == "completed")
                resultsBefore[id] = task["result"];
        server.kill();

        QVERIFY(restart(server));
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (const auto &[id, task] : tasksOf(user))
                    if (task["status"] == "queued" || task["status"] == "running")
                        return QTest::qWait(50), false;
                return true;
            },
            30000));
        const auto after = tasksOf(user);
        TW_COMPARE(after.size(), ids.size());
        for (const auto &[id, task] : after) {
            TW_COMPARE(task["status"], "completed");
            QVERIFY(task["result"].is_string());
        }
        for (const auto &[id, result] : resultsBefore)
            TW_COMPARE(after.at(id)["result"], result);
        // A call cut off by the kill was made again: at least once per task.
        QVERIFY(m_provider.requestsWith("crash-").size() > qsizetype(ids.size()));

        // A second, orderly restart changes no result either.
        QVERIFY(server.stop());
        QVERIFY(restart(server));
        for (const auto &[id, task] : tasksOf(user))
            TW_COMPARE(task["result"], after.at(id)["result"]);
        m_provider.setDefaultDelay(0);
    }

    void aTaskThatNeverFinishesEndsFailed()
    {
        // A task whose run never ends (here: the provider never answers) is started again after
        // each kill, three times at most, and then fails instead of running forever.
        ServerProcess server(flags());
        QVERIFY(restart(server));
        const auto user = m_api->signUp(QStringLiteral("Stuck"));
        addKey(*m_api, user, "anthropic", kAnthropicKey);
        for (int run = 0; run < 3; ++run)
            m_provider.scriptFor("stuck-task", FakeProvider::hang());
        const std::string id = createTask(*m_api, user, taskBody("stuck-task"));
        for (int run = 1; run <= 3; ++run) {
            QVERIFY(
                QTest::qWaitFor([&] { return m_provider.requestsWith("stuck-task").size() == run; }, 20000));
            server.kill();
            QVERIFY(restart(server));
        }
        const Json task = waitForStatus(*m_api, user, id, { "completed", "failed" });
        TW_COMPARE(task["status"], "failed");
        QVERIFY(task["error"]["message"].get<std::string>().find("stopped") != std::string::npos);
        TW_COMPARE(m_provider.requestsWith("stuck-task").size(), 3);
    }

private:
    FakeProvider m_provider;
    std::unique_ptr<ApiClient> m_api;
};

QTEST_MAIN(TestAgentRestart)
#include "tst_agent_restart.moc"
