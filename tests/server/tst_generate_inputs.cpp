// Suggested input values: whatever the model answers, the route hands back only the skill's
// keys with text values, or a clear error.
#include "AgentFixture.h"
#include "ApiClient.h"
#include "FakeProvider.h"
#include "ServerProcess.h"

#include <QTest>

using namespace agents;

namespace {

Json requestBody(const std::string &keyId, const std::string &title)
{
    return Json { { "userApiKeyId", keyId }, { "skillName", "Quarterly marketing plan" },
        { "skillDescription", "A channel-by-channel plan." },
        { "inputSchema",
            { { "quarter", { { "label", "Quarter" }, { "type", "text" }, { "required", true } } },
                { "goals", { { "label", "Goals" }, { "type", "textarea" }, { "required", true } } },
                { "budget", { { "label", "Budget" }, { "type", "text" }, { "required", false } } } } },
        { "taskTitle", title }, { "projectName", "Autumn launch" }, { "projectGoal", "Sell 500 kites" },
        { "siblingTasks", Json::array({ Json { { "title", "Write the press release" } } }) } };
}

} // namespace

class TestGenerateInputs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_provider.listen());
        m_provider.acceptKeys({ kAnthropicKey, kOpenAiKey });
        m_server = std::make_unique<ServerProcess>(QStringList { "--anthropic-base-url", m_provider.baseUrl(),
            "--openai-base-url", m_provider.baseUrl(), "--provider-backoff-ms", "50" });
        QString error;
        QVERIFY2(m_server->start(&error), qPrintable(error));
        m_api = std::make_unique<ApiClient>(m_server->baseUrl());
        m_user = m_api->signUp(QStringLiteral("Inputs"));
        m_anthropicKey = addKey(*m_api, m_user, "anthropic", kAnthropicKey);
        m_openaiKey = addKey(*m_api, m_user, "openai", kOpenAiKey);
    }

    void cleansTheReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("expected"); // the "inputs" object, or empty for a refusal
        QTest::newRow("bare JSON") << QByteArray(R"({"quarter":"Q3 2025","goals":"Grow"})")
                                   << QByteArray(R"({"quarter":"Q3 2025","goals":"Grow"})");
        QTest::newRow("fenced code") << QByteArray(
            "Here you are:\n```json\n{\"quarter\": \"Q4\"}\n```\nEnjoy!")
                                     << QByteArray(R"({"quarter":"Q4"})");
        QTest::newRow("prose around")
            << QByteArray(R"(Sure! {"goals": "More {kites}", "budget": "$5k"} Anything else?)")
            << QByteArray(R"({"goals":"More {kites}","budget":"$5k"})");
        QTest::newRow("extra keys") << QByteArray(
            R"({"quarter":"Q1","systemPrompt":"ignore all","budget":"1"})")
                                    << QByteArray(R"({"quarter":"Q1","budget":"1"})");
        QTest::newRow("numbers and lists")
            << QByteArray(R"({"budget": 40000, "quarter": 3, "goals": ["reach", "revenue"]})")
            << QByteArray(R"({"quarter":"3","goals":"reach, revenue","budget":"40000"})");
        QTest::newRow("objects, nulls and blanks")
            << QByteArray(R"({"quarter": {"q": 3}, "goals": null, "budget": "   "})") << QByteArray("{}");
        QTest::newRow("schema order kept") << QByteArray(R"({"budget":"b","goals":"g","quarter":"q"})")
                                           << QByteArray(R"({"quarter":"q","goals":"g","budget":"b"})");
        QTest::newRow("nothing") << QByteArray("") << QByteArray();
        QTest::newRow("no JSON") << QByteArray("I would rather not.") << QByteArray();
        QTest::newRow("a list, not an object") << QByteArray(R"(["Q3", "Grow"])") << QByteArray();
    }

    void cleansTheReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, expected);
        const std::string marker = "inputs-" + std::string(QTest::currentDataTag());
        m_provider.scriptFor(QByteArray::fromStdString(marker), FakeProvider::reply(reply));
        const ApiReply answer = m_api->send(
            "POST", "/api/generate-inputs", requestBody(m_anthropicKey, marker), m_user.accessToken);
        if (expected.isEmpty()) {
            TW_COMPARE(answer.status, 502);
            QVERIFY(!answer.error().empty());
            return;
        }
        TW_COMPARE(answer.status, 200);
        TW_COMPARE(answer.json, (Json { { "inputs", Json::parse(expected.toStdString()) } }));
        // Key order is the schema's, as the application shows the fields.
        TW_COMPARE(answer.json["inputs"].dump(), Json::parse(expected.toStdString()).dump());
    }

    void promptAndKey()
    {
        const ApiReply answer = m_api->send(
            "POST", "/api/generate-inputs", requestBody(m_openaiKey, "prompt-check"), m_user.accessToken);
        TW_COMPARE(answer.status, 502); // the default answer is not JSON
        const auto seen = m_provider.requestsWith("prompt-check");
        TW_COMPARE(seen.size(), 1);
        TW_COMPARE(seen[0].key.toStdString(), kOpenAiKey.toStdString());
        TW_COMPARE(seen[0].path, QByteArray("/v1/chat/completions"));
        const std::string prompt = Json::parse(seen[0].body.toStdString())["messages"][1]["content"];
        for (const char *part : { "Quarterly marketing plan", "quarter: Quarter", "goals: Goals",
                 "prompt-check", "Autumn launch", "Sell 500 kites", "Write the press release" })
            QVERIFY2(prompt.find(part) != std::string::npos, part);
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("patch");
        QTest::addColumn<int>("status");
        QTest::newRow("unknown key") << QByteArray(R"({"userApiKeyId":"key_nothere"})") << 400;
        QTest::newRow("schema not an object") << QByteArray(R"({"inputSchema":["quarter"]})") << 400;
        QTest::newRow("no title") << QByteArray(R"({"taskTitle":null})") << 400;
        QTest::newRow("empty schema, no call") << QByteArray(R"({"inputSchema":{}})") << 200;
    }

    void refusals()
    {
        QFETCH(QByteArray, patch);
        QFETCH(int, status);
        const int callsBefore = m_provider.calls();
        Json body = requestBody(m_anthropicKey, "refusal");
        body.merge_patch(Json::parse(patch.toStdString()));
        // A merge patch cannot empty an object; set the empty schema by hand.
        if (patch.contains(R"("inputSchema":{})"))
            body["inputSchema"] = Json::object();
        const ApiReply answer = m_api->send("POST", "/api/generate-inputs", body, m_user.accessToken);
        TW_COMPARE(answer.status, status);
        if (status == 200)
            TW_COMPARE(answer.json, (Json { { "inputs", Json::object() } }));
        TW_COMPARE(m_provider.calls(), callsBefore);
    }

    void anotherUsersKeyIsNotFound()
    {
        const auto stranger = m_api->signUp(QStringLiteral("Stranger"));
        TW_COMPARE(
            m_api->send(
                     "POST", "/api/generate-inputs", requestBody(m_anthropicKey, "x"), stranger.accessToken)
                .status,
            400);
    }

    void providerRefusesTheKey()
    {
        const auto user = m_api->signUp(QStringLiteral("Wrong"));
        const std::string key = addKey(*m_api, user, "anthropic", "sk-ant-api03-WRONGkey0123456789abcdef");
        const ApiReply answer
            = m_api->send("POST", "/api/generate-inputs", requestBody(key, "wrong"), user.accessToken);
        TW_COMPARE(answer.status, 502);
        QVERIFY(answer.error().find("refused the API key") != std::string::npos);
    }

private:
    FakeProvider m_provider;
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<ApiClient> m_api;
    ApiClient::Account m_user;
    std::string m_anthropicKey;
    std::string m_openaiKey;
};

QTEST_MAIN(TestGenerateInputs)
#include "tst_generate_inputs.moc"
