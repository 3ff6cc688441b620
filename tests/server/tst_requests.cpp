// Bad requests get a clear JSON error and leave the server running.
#include "ApiClient.h"
#include "ServerProcess.h"

#include <QTcpSocket>
#include <QTest>

#include <map>
#include <set>

// A TLS record header and some text: bytes no HTTP parser accepts (the NUL byte included).
static const char notHttp[] = "\x16\x03\x01\x02\x00 this is not HTTP\r\n\r\n";

// Every test function shares one server process, one account and one workspace, all set up in
// initTestCase; badBodies relies on that account still owning exactly that one workspace after
// each rejected request.
class TestRequests : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        // A failed start leaves its reason in error, which is printed as the failure message, so
        // the remaining tests never run against a missing server.
        QVERIFY2(m_server.start(&error), qPrintable(error));
        m_api = std::make_unique<ApiClient>(m_server.baseUrl());
        m_account = m_api->signUp(QStringLiteral("Sender"));
        m_workspace = m_api->createWorkspace(m_account, "Target");
        // An empty id means the workspace was not created; the invite rows in badBodies_data build
        // their paths from this id, so they would be meaningless without it.
        QVERIFY(!m_workspace.empty());
    }

    // Each row is one request that must be refused: the method, the path, the raw body and the
    // status expected back, which is 400 for bodies of the wrong shape or type, 413 for oversized
    // ones, 404 for an unknown route and 405 for a known route with the wrong method.
    void badBodies_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // The invite rows append "/invites" to this, so they target the workspace made in
        // initTestCase, which the account may invite to.
        const QString members = QString::fromStdString("/api/workspaces/" + m_workspace);
        // The wrapper adds 11 bytes to 1024 * 1024 = 1,048,576, so the body is 1,048,587 bytes,
        // just past 1 MiB; it is a well-formed JSON object, so 413 can only come from its size.
        const QByteArray big = "{\"name\":\"" + QByteArray(1024 * 1024, 'x') + "\"}";
        QTest::newRow("malformed JSON")
            << QByteArray("POST") << "/api/workspaces" << QByteArray(R"({"name": "x",)") << 400;
        QTest::newRow("not an object")
            << QByteArray("POST") << "/api/workspaces" << QByteArray(R"(["Acme"])") << 400;
        QTest::newRow("empty body") << QByteArray("POST") << "/api/workspaces" << QByteArray() << 400;
        QTest::newRow("name is a number")
            << QByteArray("POST") << "/api/workspaces" << QByteArray(R"({"name":42})") << 400;
        QTest::newRow("description is an object") << QByteArray("POST") << "/api/workspaces"
                                                  << QByteArray(R"({"name":"A","description":{}})") << 400;
        QTest::newRow("expiresIn is text")
            << QByteArray("POST") << members + "/invites" << QByteArray(R"({"expiresIn":"7 days"})") << 400;
        QTest::newRow("expiresIn negative")
            << QByteArray("POST") << members + "/invites" << QByteArray(R"({"expiresIn":-5})") << 400;
        QTest::newRow("invite role owner")
            << QByteArray("POST") << members + "/invites" << QByteArray(R"({"role":"owner"})") << 400;
        QTest::newRow("code is null")
            << QByteArray("POST") << "/api/workspaces/join" << QByteArray(R"({"code":null})") << 400;
        // The bytes 0xff and 0xfe never occur in valid UTF-8, so the JSON is well-formed apart
        // from its encoding.
        QTest::newRow("invalid UTF-8")
            << QByteArray("POST") << "/api/workspaces" << QByteArray("{\"name\":\"\xff\xfe\"}") << 400;
        QTest::newRow("over 1 MiB") << QByteArray("POST") << "/api/workspaces" << big << 413;
        QTest::newRow("over 1 MiB, sign-up") << QByteArray("POST") << "/auth/sign-up" << big << 413;
        QTest::newRow("unknown route") << QByteArray("GET") << "/api/nothing-here" << QByteArray() << 404;
        QTest::newRow("wrong method") << QByteArray("PUT") << "/api/workspaces" << QByteArray() << 405;
    }

    // Each request carries the account's token, so authentication passes and the refusal must come
    // from the body, route or method.
    void badBodies()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        const ApiReply reply = m_api->send(method, path, body, m_account.accessToken);
        TW_COMPARE(reply.status, status);
        // A non-empty error() means the refusal carries a message; on failure the raw body is
        // printed.
        QVERIFY2(!reply.error().empty(), reply.body.constData());
        QVERIFY(m_server.isRunning());
        // Exactly one workspace afterwards proves that no rejected POST created one and that the
        // server still answers normal requests.
        TW_COMPARE(m_api->send("GET", "/api/workspaces", QByteArray(), m_account.accessToken).json.size(),
            size_t(1));
    }

    void unauthenticatedComesBeforeTheBody()
    {
        // No token and a body that is not JSON still gives 401 rather than 400, so authentication
        // is checked before the body is parsed.
        TW_COMPARE(m_api->send("POST", "/api/workspaces", QByteArray("{not json"), {}).status, 401);
    }

    // A client streaming far more than any route accepts is cut off (with a 413 when it reads
    // before the connection closes) instead of being buffered; the server carries on.
    void endlessBodyIsCutOff()
    {
        // A raw socket lets the test announce a Content-Length of 1073741824 (1 GiB) and then
        // stream data, which the API client cannot do.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, QUrl(m_server.baseUrl()).port());
        QVERIFY(socket.waitForConnected(5000));
        socket.write("POST /api/workspaces HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                     "Content-Length: 1073741824\r\n\r\n");
        const QByteArray chunk(1024 * 1024, 'x');
        QByteArray answer;
        // Up to 200 chunks of 1 MiB (200 MiB) are written, stopping early once any answer arrives
        // or the server drops the connection.
        for (int i = 0; i < 200 && answer.isEmpty() && socket.state() == QAbstractSocket::ConnectedState;
             ++i) {
            socket.write(chunk);
            socket.waitForBytesWritten(1000);
            // A 1 ms wait only picks up an answer that is already there, so writing is not slowed.
            socket.waitForReadyRead(1);
            answer += socket.readAll();
        }
        // After the writing stops, a late answer is waited for in steps of up to 5 seconds, ending
        // at the first empty wait.
        while (answer.isEmpty() && socket.waitForReadyRead(5000))
            answer += socket.readAll();
        answer += socket.readAll();
        // Two outcomes pass: no answer at all, or an answer whose status line is 413; on failure
        // the first 200 bytes are shown.
        QVERIFY2(answer.isEmpty() || answer.startsWith("HTTP/1.1 413"), answer.left(200).constData());
        // Fails only if the connection is still open and nothing was answered, which would mean
        // the server kept taking the body.
        QVERIFY(socket.state() != QAbstractSocket::ConnectedState || !answer.isEmpty());
        QVERIFY(m_server.isRunning());
        TW_COMPARE(m_api->send("GET", "/api/workspaces", QByteArray(), m_account.accessToken).status, 200);
    }

    void garbageIsNotHttp()
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, QUrl(m_server.baseUrl()).port());
        QVERIFY(socket.waitForConnected(5000));
        // The explicit length keeps the embedded NUL byte, which a plain C-string conversion would
        // stop at, and leaves out the terminator the literal adds.
        socket.write(QByteArray::fromRawData(notHttp, sizeof notHttp - 1));
        // The result is not checked; the wait only gives the server up to 5 seconds to react, and
        // what matters is that it keeps serving.
        socket.waitForDisconnected(5000);
        QVERIFY(m_server.isRunning());
        TW_COMPARE(m_api->send("GET", "/api/workspaces", QByteArray(), m_account.accessToken).status, 200);
    }

    void catalogServesEveryDepartmentAndTheAssistant()
    {
        const ApiReply list = m_api->send("GET", "/api/agents", QByteArray(), m_account.accessToken);
        TW_COMPARE(list.status, 200);
        // A set, so agents that share an area count once.
        std::set<std::string> areas;
        const Json *assistant = nullptr;
        for (const Json &agent : list.json) {
            areas.insert(agent["areaName"].get<std::string>());
            if (agent["slug"] == "personal-assistant")
                assistant = &agent;
        }
        for (const char *area :
            { "Marketing", "Operations", "Finance", "Design", "Product", "Business Analyst" })
            QVERIFY2(areas.count(area), area);
        // Seven distinct areas: the six listed above and exactly one more.
        TW_COMPARE(areas.size(), size_t(7));
        QVERIFY(assistant);

        // The assistant's skills take exactly the inputs the application sends, in that order.
        const std::map<std::string, std::vector<std::string>> expected {
            { "daily-briefing", { "date", "events", "priorities", "energyLevel", "constraints" } },
            { "daily-briefing-revise", { "currentBriefing", "instruction", "calendarEvents" } },
            { "slack-summary", { "messages", "hours", "fetchedAt" } },
            { "email-summary", { "emails", "count", "fetchedAt" } },
            { "recent-activity", { "activity" } },
            { "slack-message-draft", { "request", "recipient", "context", "formatInstructions" } },
            { "email-draft", { "request", "recipient", "context", "formatInstructions" } },
        };
        std::map<std::string, std::vector<std::string>> actual;
        // Keys are appended in the order items() yields them, and vectors compare in order, so a
        // skill whose inputs come in another order fails.
        for (const Json &skill : (*assistant)["skills"])
            for (const auto &[key, field] : skill["inputSchema"].items())
                actual[skill["id"]].push_back(key);
        // Comparing whole maps also fails on a skill that is missing or extra.
        TW_COMPARE(actual, expected);

        // By backend id and by slug alike.
        const std::string id = (*assistant)["id"];
        // Looking up by the backend id must return the same agent's slug, and looking up by slug
        // must return the same id.
        TW_COMPARE(m_api
                       ->send("GET", QString::fromStdString("/api/agents/" + id), QByteArray(),
                           m_account.accessToken)
                       .json["slug"],
            "personal-assistant");
        TW_COMPARE(m_api->send("GET", "/api/agents/personal-assistant", QByteArray(), m_account.accessToken)
                       .json["id"],
            id);
        // An unknown slug is a 404, not an empty agent.
        TW_COMPARE(m_api->send("GET", "/api/agents/nobody", QByteArray(), m_account.accessToken).status, 404);
    }

private:
    // Started once in initTestCase and used by every test.
    ServerProcess m_server;
    std::unique_ptr<ApiClient> m_api;
    ApiClient::Account m_account;
    std::string m_workspace;
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestRequests)
#include "tst_requests.moc"
