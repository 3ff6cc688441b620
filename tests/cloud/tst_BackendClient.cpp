// The generic request of the backend client: headers, the token provider, the mapping of
// answers to values and errors, and independent requests in flight together.
#include "Await.h"
#include "StandInServer.h"

#include "cloud/BackendClient.h"

#include <QPromise>
#include <QTcpServer>
#include <QTest>
#include <QThread>

using namespace tw::cloud;

class tst_BackendClient : public QObject {
    Q_OBJECT

private slots:
    void sendsJsonHeadersAndBody();
    void sendsNoAuthorizationWithoutProvider();
    void asksTokenProviderOncePerRequest();
    void waitsForAsynchronousToken();
    void failedTokenProviderSendsWithoutToken();
    void mapsAnswers_data();
    void mapsAnswers();
    void refusedConnectionIsTransportError();
    void encodesIdentifiersInPaths_data();
    void encodesIdentifiersInPaths();
    void refusesClimbingIdentifiers_data();
    void refusesClimbingIdentifiers();
    void independentRequestsInFlightTogether();
    void pendingCallIsCancelledWhenClientGoes();
};

// Two answers are set up, one for each request below. server.last() reads back the request that
// arrived most recently.
void tst_BackendClient::sendsJsonHeadersAndBody()
{
    StandInServer server;
    // The base URL ends in a slash and the path starts with one, yet the expected target is
    // /api/things.
    BackendClient client(server.baseUrl() + "/");
    server.answer(200, "{\"ok\":true}");
    server.answer(200, "[]");

    // The keys are not in alphabetical order, so the body check below fails if they get sorted.
    const Json body = { { "zeta", 1 }, { "alpha", "text" } };
    const auto posted = await(client.requestJson("POST", "/api/things", body));
    QVERIFY(posted.ok());
    QCOMPARE(server.last().method, "POST");
    QCOMPARE(server.last().target, "/api/things");
    QCOMPARE(server.last().header("content-type"), "application/json");
    // Key order of the body is kept as given.
    QCOMPARE(server.last().body, R"({"zeta":1,"alpha":"text"})");

    // Also a request without a body says it speaks JSON, and sends no body.
    const auto got = await(client.requestJson("GET", "/api/things"));
    QVERIFY(got.ok());
    QCOMPARE(server.last().method, "GET");
    QCOMPARE(server.last().header("content-type"), "application/json");
    QVERIFY(server.last().body.isEmpty());
}

void tst_BackendClient::sendsNoAuthorizationWithoutProvider()
{
    StandInServer server;
    BackendClient client(server.baseUrl());
    server.answer(200);
    QVERIFY(await(client.requestJson("GET", "/api/agents")).ok());
    QVERIFY(!server.last().hasHeader("authorization"));

    // A provider that yields nothing, or an empty token, sends none either.
    client.setTokenProvider([] { return QtFuture::makeReadyFuture(std::optional<QString>()); });
    // This answer is for the request made with the provider that yields no token.
    server.answer(200);
    QVERIFY(await(client.requestJson("GET", "/api/agents")).ok());
    QVERIFY(!server.last().hasHeader("authorization"));
}

void tst_BackendClient::asksTokenProviderOncePerRequest()
{
    StandInServer server;
    BackendClient client(server.baseUrl());
    int asked = 0;
    // The provider numbers its tokens by how often it was asked, so each request's Authorization
    // header shows which call it got.
    client.setTokenProvider([&asked] {
        ++asked;
        return QtFuture::makeReadyFuture(std::optional<QString>(QStringLiteral("token-%1").arg(asked)));
    });
    server.answer(200);
    // The 204 with an empty body answers the DELETE, which still counts as ok.
    server.answer(204, {});
    QVERIFY(await(client.requestJson("GET", "/api/keys")).ok());
    QCOMPARE(server.last().header("authorization"), "Bearer token-1");
    // A refreshed token is picked up by the next request.
    QVERIFY(await(client.requestJson("DELETE", "/api/keys/k1")).ok());
    QCOMPARE(server.last().header("authorization"), "Bearer token-2");
    // Exactly one provider call per request, none shared or repeated.
    QCOMPARE(asked, 2);

    // Removing the provider sends requests without a token again.
    client.setTokenProvider({});
    server.answer(200);
    QVERIFY(await(client.requestJson("GET", "/api/keys")).ok());
    QVERIFY(!server.last().hasHeader("authorization"));
    // With the provider removed it is not called again, so the count stays 2.
    QCOMPARE(asked, 2);
}

void tst_BackendClient::waitsForAsynchronousToken()
{
    StandInServer server;
    BackendClient client(server.baseUrl());
    // Shared so the provider lambda and the test hold the same promise, which the test resolves
    // later by hand.
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    client.setTokenProvider([promise] {
        promise->start();
        return promise->future();
    });
    server.answer(200);
    auto call = client.requestJson("GET", "/api/workspaces");
    // Gives the event loop a chance to send anything already queued, so an empty request list
    // means the client really waits on the token future.
    QCoreApplication::processEvents();
    QVERIFY(server.requests().isEmpty()); // nothing goes out before the token is known
    // Supplying the result and finishing the promise releases the request with that token.
    promise->addResult(QStringLiteral("fresh"));
    promise->finish();
    QVERIFY(await(call).ok());
    QCOMPARE(server.last().header("authorization"), "Bearer fresh");
}

void tst_BackendClient::failedTokenProviderSendsWithoutToken()
{
    StandInServer server;
    BackendClient client(server.baseUrl());
    // The provider returns a future that is cancelled before it finishes, so it carries no result.
    client.setTokenProvider([] {
        QPromise<std::optional<QString>> promise;
        promise.start();
        promise.future().cancel();
        promise.finish();
        return promise.future();
    });
    // The server's JSON error text and status come back in the error even though no token was
    // sent.
    server.answer(401, R"({"error":"Unauthorized"})");
    const auto reply = await(client.requestJson("GET", "/api/workspaces"));
    QVERIFY(!server.last().hasHeader("authorization"));
    QCOMPARE(reply.error().message(), "Unauthorized");
    QCOMPARE(reply.error().status(), 401);
}

// Each row gives the status, reason phrase and body the server answers with, then the error kind
// (or -1) and the expected message or JSON dump.
void tst_BackendClient::mapsAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("kind"); // -1: success
    QTest::addColumn<QString>("message"); // success: the JSON dump, or "none"

    const int api = int(CallError::Kind::Api);
    const int parse = int(CallError::Kind::Parse);
    // The dump keeps b before a, so the parsed value keeps the server's key order.
    QTest::newRow("success object") << 200 << QByteArray() << QByteArray(R"({"b":1,"a":2})") << -1
                                    << R"({"b":1,"a":2})";
    QTest::newRow("created list") << 201 << QByteArray() << QByteArray("[1,2]") << -1 << "[1,2]";
    QTest::newRow("204 is no value") << 204 << QByteArray() << QByteArray() << -1 << "none";
    // A success status with a body that is not JSON, or with no body, is a Parse error rather than
    // an empty value. Only 204 yields no value.
    QTest::newRow("success not JSON")
        << 200 << QByteArray() << QByteArray("<html>") << parse << "parse_error";
    QTest::newRow("success empty body") << 200 << QByteArray() << QByteArray() << parse << "parse_error";
    // For error statuses, a non-empty string under "error" in a JSON object becomes the message.
    // Any other JSON body gives Request failed.
    QTest::newRow("JSON error text") << 404 << QByteArray() << QByteArray(R"({"error":"Invite not found"})")
                                     << api << "Invite not found";
    QTest::newRow("JSON without error") << 500 << QByteArray() << QByteArray("{}") << api << "Request failed";
    QTest::newRow("empty error text")
        << 400 << QByteArray() << QByteArray(R"({"error":""})") << api << "Request failed";
    QTest::newRow("error not text") << 400 << QByteArray() << QByteArray(R"({"error":{"code":1}})") << api
                                    << "Request failed";
    QTest::newRow("JSON list body") << 400 << QByteArray() << QByteArray("[]") << api << "Request failed";
    // When the body is not JSON or is empty, the reason phrase becomes the message.
    QTest::newRow("not JSON: status text")
        << 502 << QByteArray("Bad Gateway") << QByteArray("<html>oops</html>") << api << "Bad Gateway";
    QTest::newRow("empty body: status text")
        << 503 << QByteArray("Service Unavailable") << QByteArray() << api << "Service Unavailable";
    // A 302 is not followed. It is an Api error whose message is the reason phrase Found.
    QTest::newRow("redirect is a failure") << 302 << QByteArray("Found") << QByteArray() << api << "Found";
}

void tst_BackendClient::mapsAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reason);
    QFETCH(QByteArray, body);
    QFETCH(int, kind);
    QFETCH(QString, message);

    StandInServer server;
    BackendClient client(server.baseUrl());
    server.answer(status, body, reason);
    const auto reply = await(client.requestJson("GET", "/api/anything"));
    if (kind < 0) {
        QVERIFY2(reply.ok(), qPrintable(reply.error().message()));
        // "none" marks the 204 row, whose value must be absent.
        if (message == "none")
            QVERIFY(!reply.value().has_value());
        else
            QCOMPARE(QString::fromStdString(reply.value()->dump()), message);
        return;
    }
    QVERIFY(!reply.ok());
    QCOMPARE(int(reply.error().kind()), kind);
    // Parse errors only need to contain the marker text. They carry status 0 and no API error.
    if (kind == int(CallError::Kind::Parse)) {
        QVERIFY2(reply.error().message().contains(message), qPrintable(reply.error().message()));
        QCOMPARE(reply.error().status(), 0);
        QVERIFY(!reply.error().isApiError());
    } else {
        // Api errors must match the message exactly and carry the same status and message in
        // apiError().
        QCOMPARE(reply.error().message(), message);
        QVERIFY(reply.error().isApiError());
        QCOMPARE(reply.error().apiError()->status, status);
        QCOMPARE(reply.error().apiError()->message, message);
    }
}

void tst_BackendClient::refusedConnectionIsTransportError()
{
    // Listening on port 0 picks a free port. Closing it right away leaves a port that refuses
    // connections.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    BackendClient client(QStringLiteral("http://127.0.0.1:%1").arg(port));
    const auto reply = await(client.requestJson("GET", "/api/agents"));
    QVERIFY(!reply.ok());
    // A refused connection is a Transport error with its own non-empty message and no API error.
    QCOMPARE(reply.error().kind(), CallError::Kind::Transport);
    QVERIFY(!reply.error().isApiError());
    QVERIFY(!reply.error().message().isEmpty());
}

void tst_BackendClient::encodesIdentifiersInPaths_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QByteArray>("target");
    // Letters, digits and - . _ ~ pass unchanged. Slash, question mark and hash are encoded so the
    // identifier stays one path segment.
    QTest::newRow("plain id unchanged") << "ag_12-x.y~z" << QByteArray("/api/agents/ag_12-x.y~z");
    QTest::newRow("slash and query") << "a/b?c#d" << QByteArray("/api/agents/a%2Fb%3Fc%23d");
    // Space becomes %20 and the percent sign itself becomes %25, so a literal % cannot be read as
    // an escape.
    QTest::newRow("space and percent") << "a b%" << QByteArray("/api/agents/a%20b%25");
}

void tst_BackendClient::encodesIdentifiersInPaths()
{
    QFETCH(QString, id);
    QFETCH(QByteArray, target);
    StandInServer server;
    BackendClient client(server.baseUrl());
    server.answer(200, R"({"id":"x"})");
    QVERIFY(await(client.agents().get(id)).ok());
    QCOMPARE(server.last().target, target);
}

void tst_BackendClient::refusesClimbingIdentifiers_data()
{
    QTest::addColumn<QString>("id");
    // Even when encoded, . and .. would be taken as the current or parent segment during URL
    // resolution, so they are refused.
    QTest::newRow("dot") << ".";
    QTest::newRow("dot dot") << "..";
}

void tst_BackendClient::refusesClimbingIdentifiers()
{
    QFETCH(QString, id);
    StandInServer server;
    BackendClient client(server.baseUrl());
    // The refusal arrives as a Transport error.
    const auto reply = await(client.workspaces().removeMember("w1", id));
    QVERIFY(!reply.ok());
    QCOMPARE(reply.error().kind(), CallError::Kind::Transport);
    // Lets any request that did go out reach the server before checking that none arrived.
    QCoreApplication::processEvents();
    QVERIFY(server.requests().isEmpty());
}

void tst_BackendClient::independentRequestsInFlightTogether()
{
    StandInServer server;
    // With echo on, each answer describes its own request, so the reply's target shows which call
    // it answers. hold keeps all answers back until release.
    server.setEcho(true);
    server.hold();
    BackendClient client(server.baseUrl());
    QList<QFuture<Reply<std::optional<Json>>>> calls;
    for (const char *path : { "/api/one", "/api/two", "/api/three" })
        calls.append(client.requestJson("GET", QString::fromLatin1(path)));
    // All three reach the server before any is answered.
    QVERIFY(QTest::qWaitFor([&] { return server.requests().size() == 3; }, 20000));
    server.release();

    QThread *uiThread = QThread::currentThread();
    const QStringList expected { "/api/one", "/api/two", "/api/three" };
    for (qsizetype i = 0; i < calls.size(); ++i) {
        bool onUiThread = false;
        // With this as context, the continuation runs on the thread of this object, which the test
        // checks is the UI thread.
        auto seen = calls[i].then(this, [&onUiThread, uiThread](const Reply<std::optional<Json>> &reply) {
            onUiThread = QThread::currentThread() == uiThread;
            return reply;
        });
        const auto reply = await(seen);
        QVERIFY(onUiThread);
        // Each future gets the answer to its own path, not whichever answer arrived first.
        QCOMPARE(QString::fromStdString(reply.value()->at("target").get<std::string>()), expected[i]);
    }
}

void tst_BackendClient::pendingCallIsCancelledWhenClientGoes()
{
    StandInServer server;
    // hold keeps the request unanswered, so it is still pending when the client is destroyed.
    server.hold();
    auto client = std::make_unique<BackendClient>(server.baseUrl());
    auto call = client->requestJson("GET", "/api/agents");
    QVERIFY(QTest::qWaitFor([&] { return server.requests().size() == 1; }, 20000));
    // Destroying the client must finish the pending future as cancelled rather than leave it open.
    client.reset();
    QVERIFY(QTest::qWaitFor([&] { return call.isFinished(); }, 20000));
    QVERIFY(call.isCanceled());
}

QTEST_GUILESS_MAIN(tst_BackendClient)
#include "tst_BackendClient.moc"
