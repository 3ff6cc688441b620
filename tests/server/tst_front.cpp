// The HTTP front against a real tarnwick-server, byte for byte: framing a reverse proxy can rely
// on, answers in request order, no body after HEAD, time-outs, the connection cap and the cap
// on memory held for unfinished requests.
#include "ApiClient.h"
#include "RawClient.h"
#include "ServerProcess.h"

#include <QTest>
#include <QUrl>

// A TLS record header and some text: bytes no HTTP parser accepts (the NUL byte included).
static const char notHttp[] = "\x16\x03\x01\x02\x00 this is not HTTP\r\n\r\n";

namespace {

quint16 portOf(const ServerProcess &server)
{
    return quint16(QUrl(server.baseUrl()).port());
}

QByteArray post(const QByteArray &path, const QByteArray &body, const QByteArray &token = {},
    const QByteArray &extraHeaders = {})
{
    return "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
        + (token.isEmpty() ? QByteArray() : "Authorization: Bearer " + token + "\r\n") + extraHeaders
        + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray get(const QByteArray &path, const QByteArray &token, const QByteArray &method = "GET")
{
    return method + ' ' + path + " HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token + "\r\n\r\n";
}

// {"name":"Padded"} followed by spaces up to exactly `size` bytes: valid JSON of any size.
QByteArray paddedWorkspace(qsizetype size)
{
    const QByteArray json = R"({"name":"Padded"})";
    return json + QByteArray(size - json.size(), ' ');
}

} // namespace

class TestFront : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
        m_api = std::make_unique<ApiClient>(m_server.baseUrl());
        m_account = m_api->signUp(QStringLiteral("Prober"));
        QVERIFY(!m_account.accessToken.isEmpty());
    }

    // Request bytes → the answers in order ("HEAD 200" is an answer without a body) and whether
    // the server keeps the connection. A connection left open must still be in step: a GET on
    // it gets its own 200 and nothing else is waiting.
    void requests_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("staysOpen");
        const QByteArray token = m_account.accessToken;
        const QByteArray auth = "Authorization: Bearer " + token + "\r\n";
        const QByteArray smuggled = "GET /smuggled HTTP/1.1\r\nHost: x\r\n\r\n";
        const QByteArray signIn = QByteArray::fromStdString(
            Json { { "email", m_account.email }, { "password", "correct horse battery" } }.dump());
        const QByteArray header = "POST /api/workspaces HTTP/1.1\r\nHost: x\r\n" + auth;
        const QByteArray chunked = header + "Transfer-Encoding: chunked\r\n\r\n";

        // Order: the sign-in is checked on a worker for ~0.1 s, the GET behind it is not.
        QTest::newRow("sign-in and GET in one write")
            << post("/auth/sign-in", signIn) + get("/api/workspaces/nope", token)
            << QStringList { "200", "404" } << true;
        QTest::newRow("three pipelined GETs")
            << get("/api/workspaces", token) + get("/nope", token) + get("/api/agents", token)
            << QStringList { "200", "404", "200" } << true;

        // A header line the parser cannot read ends the connection; the body is never a request.
        QTest::newRow("line without a colon") << "POST /auth/sign-in HTTP/1.1\r\nHost: x\r\nContent-Length: "
                + QByteArray::number(smuggled.size()) + "\r\nno colon here\r\n\r\n" + smuggled
                                              << QStringList { "400" } << false;
        QTest::newRow("space before the colon")
            << "POST /auth/sign-in HTTP/1.1\r\nHost: x\r\nX-Foo : bar\r\nContent-Length: "
                + QByteArray::number(smuggled.size()) + "\r\n\r\n" + smuggled
            << QStringList { "400" } << false;
        QTest::newRow("bare LF line ends")
            << QByteArray("GET /api/workspaces HTTP/1.1\nHost: x\n\n") << QStringList { "400" } << false;
        QTest::newRow("control byte in a value")
            << "GET /api/workspaces HTTP/1.1\r\nHost: x\r\nX-A: a\x01z\r\n" + auth + "\r\n"
            << QStringList { "400" } << false;
        QTest::newRow("not HTTP") << QByteArray::fromRawData(notHttp, sizeof notHttp - 1)
                                  << QStringList { "400" } << false;

        // Headers that must appear once.
        QTest::newRow("two Authorization headers")
            << "GET /api/workspaces HTTP/1.1\r\nHost: x\r\n" + auth + "Authorization: Bearer forged\r\n\r\n"
            << QStringList { "400" } << false;
        QTest::newRow("two Host headers")
            << "GET /api/workspaces HTTP/1.1\r\nHost: x\r\nHost: y\r\n" + auth + "\r\n"
            << QStringList { "400" } << false;
        QTest::newRow("no Host on HTTP/1.1") << "GET /api/workspaces HTTP/1.1\r\n" + auth + "\r\n"
                                             << QStringList { "400" } << false;

        // Content-Length forms.
        for (const char *value : { "-1", "abc", "+5", "0x10", "1, 2", "99999999999999999999999" })
            QTest::addRow("Content-Length: %s", value)
                << header + "Content-Length: " + value + "\r\n\r\n{}" << QStringList { "400" } << false;
        QTest::newRow("two different Content-Lengths")
            << header + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}x" << QStringList { "400" } << false;
        QTest::newRow("Content-Length and chunked")
            << header + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"
            << QStringList { "400" } << false;
        QTest::newRow("exactly 1 MiB")
            << post("/api/workspaces", paddedWorkspace(1024 * 1024), token) << QStringList { "201" } << true;
        QTest::newRow("1 MiB and a byte") << post("/api/workspaces", paddedWorkspace(1024 * 1024 + 1), token)
                                          << QStringList { "413" } << false;
        // Refused from the declaration alone: the 200 MB never have to arrive.
        QTest::newRow("200 MB declared, nothing sent")
            << QByteArray("POST /auth/sign-up HTTP/1.1\r\nHost: x\r\nContent-Length: 200000000\r\n\r\n")
            << QStringList { "413" } << false;

        // Chunked bodies.
        QTest::newRow("chunked") << chunked + "5\r\n{\"nam\r\n8\r\ne\":\"Ch\"}\r\n0\r\n\r\n"
                                 << QStringList { "201" } << true;
        QTest::newRow("chunk size not hex") << chunked + "zz\r\n{}\r\n0\r\n\r\n"
                                            << QStringList { "400" } << false;
        QTest::newRow("chunk size overflows") << chunked + "fffffffffffffffffff\r\n{}\r\n0\r\n\r\n"
                                              << QStringList { "400" } << false;
        QTest::newRow("chunk longer than its size") << chunked + "2\r\n{}}\r\n0\r\n\r\n"
                                                    << QStringList { "400" } << false;
        QTest::newRow("chunks past 1 MiB") << chunked + "80000\r\n" + QByteArray(0x80000, ' ')
                + "\r\n80001\r\n" + QByteArray(0x80001, ' ') + "\r\n0\r\n\r\n"
                                           << QStringList { "413" } << false;
        QTest::newRow("gzip coding") << header + "Transfer-Encoding: gzip\r\n\r\n{}" << QStringList { "400" }
                                     << false;
        QTest::newRow("gzip then chunked") << header + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n"
                                           << QStringList { "501" } << false;
        QTest::newRow("chunked on HTTP/1.0")
            << "POST /api/workspaces HTTP/1.0\r\n" + auth + "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n"
            << QStringList { "400" } << false;

        // Long addresses and headers.
        QTest::newRow("100 KB address") << get("/api/workspaces?x=" + QByteArray(100 * 1000, 'a'), token)
                                        << QStringList { "414" } << false;
        QTest::newRow("2 MB address")
            << get("/" + QByteArray(2000 * 1000, 'a'), token) << QStringList { "414" } << false;
        QTest::newRow("100 KB header") << "GET /api/workspaces HTTP/1.1\r\nHost: x\r\nX-Big: "
                + QByteArray(100 * 1000, 'a') + "\r\n" + auth + "\r\n"
                                       << QStringList { "431" } << false;
        QTest::newRow("2 MB of headers") << "GET /api/workspaces HTTP/1.1\r\nHost: x\r\n"
                + QByteArray("X-Many: aaaaaaaaaaaaaaaaaaaa\r\n").repeated(70000) + "\r\n"
                                         << QStringList { "431" } << false;

        // HEAD: GET's headers, never a body, and the connection stays in step.
        QTest::newRow("HEAD on a GET route")
            << get("/api/agents", token, "HEAD") << QStringList { "HEAD 200" } << true;
        QTest::newRow("HEAD on an unknown path")
            << get("/nope", token, "HEAD") << QStringList { "HEAD 404" } << true;
        QTest::newRow("HEAD on a POST route")
            << get("/auth/sign-in", token, "HEAD") << QStringList { "HEAD 405" } << true;
        QTest::newRow("HEAD between GETs")
            << get("/api/agents", token) + get("/api/agents", token, "HEAD") + get("/api/agents", token)
            << QStringList { "200", "HEAD 200", "200" } << true;

        // Connection handling.
        QTest::newRow("HTTP/1.0 closes") << "GET /api/workspaces HTTP/1.0\r\n" + auth + "\r\n"
                                         << QStringList { "200" } << false;
        QTest::newRow("HTTP/1.0 keep-alive")
            << "GET /api/workspaces HTTP/1.0\r\nConnection: keep-alive\r\n" + auth + "\r\n"
            << QStringList { "200" } << true;
        QTest::newRow("Connection: close")
            << "GET /api/workspaces HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + auth + "\r\n"
            << QStringList { "200" } << false;
        QTest::newRow("unknown method")
            << get("/api/workspaces", token, "BREW") << QStringList { "405" } << true;
        QTest::newRow("absolute address")
            << get("http://example.com/api/workspaces", token) << QStringList { "200" } << true;
    }

    void requests()
    {
        QFETCH(QByteArray, request);
        QFETCH(QStringList, answers);
        QFETCH(bool, staysOpen);
        RawClient client(portOf(m_server));
        QVERIFY(client.isConnected());
        client.send(request);
        for (const QString &expected : answers) {
            const bool toHead = expected.startsWith(QLatin1String("HEAD "));
            const auto answer = client.read(toHead);
            QVERIFY2(answer, qPrintable("no answer; expected " + expected));
            QCOMPARE(answer->status, expected.split(QLatin1Char(' ')).last().toInt());
            QVERIFY(answer->headers.contains("content-length"));
            if (answer->status >= 400 && !toHead)
                QVERIFY2(answer->body.contains("\"error\""), answer->body.constData());
        }
        if (staysOpen) {
            QVERIFY(client.send(get("/api/workspaces", m_account.accessToken)));
            const auto answer = client.read();
            QVERIFY(answer);
            QCOMPARE(answer->status, 200);
            QVERIFY(answer->body.startsWith('['));
            QVERIFY(client.isConnected());
        } else {
            QVERIFY2(client.waitForClose(5000), "the server kept the connection");
        }
        // Nothing more: no answer to a smuggled request, no body after HEAD.
        QCOMPARE(client.unread(), QByteArray());
    }

    void headCarriesGetsContentLength()
    {
        RawClient client(portOf(m_server));
        client.send(
            get("/api/agents", m_account.accessToken) + get("/api/agents", m_account.accessToken, "HEAD"));
        const auto full = client.read();
        const auto head = client.read(true);
        QVERIFY(full && head);
        QCOMPARE(head->headers.value("content-length").toLongLong(), full->body.size());
        QCOMPARE(head->headers.value("content-type"), full->headers.value("content-type"));
    }

    // A client that asks before sending its body hears "go on" and then the answer; one whose
    // body would be refused hears the refusal without sending it.
    void expectContinue()
    {
        const QByteArray body = R"({"name":"Asked first"})";
        RawClient client(portOf(m_server));
        client.send("POST /api/workspaces HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer "
            + m_account.accessToken
            + "\r\nExpect: 100-continue\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n");
        const auto interim = client.read();
        QVERIFY(interim);
        QCOMPARE(interim->status, 100);
        client.send(body);
        const auto answer = client.read();
        QVERIFY(answer);
        QCOMPARE(answer->status, 201);

        RawClient refused(portOf(m_server));
        refused.send("POST /api/workspaces HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: "
                     "5000000\r\n\r\n");
        const auto tooLarge = refused.read();
        QVERIFY(tooLarge);
        QCOMPARE(tooLarge->status, 413);
    }

    // With one-second time-outs: a client that goes quiet at any point is closed.
    void silentClientsAreClosed_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("idle after an answer") << get("/api/agents", "x");
        QTest::newRow("half a header") << QByteArray("GET /api/workspaces HTTP/1.1\r\nHost:");
        QTest::newRow("1 of 100 body bytes")
            << QByteArray("POST /api/workspaces HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{");
        QTest::newRow("a chunk cut short") << QByteArray(
            "POST /api/workspaces HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n{\"na");
    }

    void silentClientsAreClosed()
    {
        QFETCH(QByteArray, sent);
        ServerProcess &server = shortTimeouts();
        RawClient client(portOf(server));
        QVERIFY(client.isConnected());
        client.send(sent);
        QVERIFY2(client.waitForClose(15000), "still open");
    }

    // A header trickled in byte by byte keeps its deadline: progress does not extend it. At a
    // byte every 100 ms the header would take 15 s; the one-second deadline ends it long before.
    void tricklingHeaderIsClosed()
    {
        ServerProcess &server = shortTimeouts();
        RawClient client(portOf(server));
        const QByteArray header
            = "GET /api/workspaces HTTP/1.1\r\nHost: x\r\nX-Slow: " + QByteArray(100, 'a');
        qsizetype sent = 0;
        while (sent < header.size() && client.send(header.mid(sent, 1)) && !client.waitForClose(100))
            ++sent;
        QVERIFY2(sent < header.size(), "the whole header was taken");
        QVERIFY(client.waitForClose(15000));
    }

    // At the cap, the connection that has waited longest for a request makes room for a new
    // client, which is served at once.
    void newClientsAreServedAtTheConnectionCap()
    {
        ServerProcess capped({ QStringLiteral("--max-connections"), QStringLiteral("16") });
        QString error;
        QVERIFY2(capped.start(&error), qPrintable(error));
        ApiClient api(capped.baseUrl());
        const auto account = api.signUp(QStringLiteral("Capped"));
        std::vector<std::unique_ptr<RawClient>> idle;
        for (int i = 0; i < 24; ++i) {
            idle.push_back(std::make_unique<RawClient>(portOf(capped)));
            QVERIFY(idle.back()->isConnected());
        }
        RawClient newcomer(portOf(capped));
        newcomer.send(get("/api/workspaces", account.accessToken));
        const auto answer = newcomer.read();
        QVERIFY(answer);
        QCOMPARE(answer->status, 200);
        // The oldest idle ones went; the newest are still there.
        QVERIFY(idle.front()->waitForClose(5000));
        QVERIFY(idle.back()->isConnected());
    }

    // Unfinished bodies count against one cap across all connections: past it, the client
    // that grew is refused and the others carry on.
    void bufferedBytesAreCappedAcrossConnections()
    {
        ServerProcess capped({ QStringLiteral("--max-buffered-mib"), QStringLiteral("1") });
        QString error;
        QVERIFY2(capped.start(&error), qPrintable(error));
        ApiClient api(capped.baseUrl());
        const auto account = api.signUp(QStringLiteral("Buffered"));
        const QByteArray head = "POST /api/workspaces HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer "
            + account.accessToken + "\r\nContent-Length: 1000000\r\n\r\n";
        RawClient first(portOf(capped));
        RawClient second(portOf(capped));
        first.send(head + QByteArray(700 * 1000, ' '));
        second.send(head + QByteArray(700 * 1000, ' '));
        // Whichever took the total over the cap hears 503.
        auto answer = first.read(false, 5000);
        if (!answer)
            answer = second.read(false, 5000);
        QVERIFY(answer);
        QCOMPARE(answer->status, 503);
        TW_COMPARE(api.send("GET", "/api/workspaces", QByteArray(), account.accessToken).status, 200);
    }

private:
    ServerProcess &shortTimeouts()
    {
        if (!m_shortTimeouts) {
            m_shortTimeouts = std::make_unique<ServerProcess>(QStringList {
                QStringLiteral("--header-timeout"), QStringLiteral("1"), QStringLiteral("--body-timeout"),
                QStringLiteral("1"), QStringLiteral("--idle-timeout"), QStringLiteral("1") });
            QString error;
            if (!m_shortTimeouts->start(&error))
                qWarning("%s", qPrintable(error));
        }
        return *m_shortTimeouts;
    }

    ServerProcess m_server;
    std::unique_ptr<ServerProcess> m_shortTimeouts;
    std::unique_ptr<ApiClient> m_api;
    ApiClient::Account m_account;
};

QTEST_GUILESS_MAIN(TestFront)
#include "tst_front.moc"
