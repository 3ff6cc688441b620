// Accounts, sessions and access tokens against a real tarnwick-server.
#include "ApiClient.h"
#include "ServerProcess.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QTest>

namespace {

// Base64url alphabet with the trailing '=' padding left off, the form each dot-separated token
// segment uses; b64 and claimsOf both use it, so encoding and decoding match.
constexpr auto kB64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray b64(const QByteArray &raw)
{
    return raw.toBase64(kB64);
}

// Builds a token of three dot-joined segments: the encoded header, the encoded compact JSON
// payload, and an HMAC-SHA256 over the first two segments (dot included) under key. The header
// goes in as written, so it can name an algorithm other than the one actually used to sign.
QByteArray makeToken(const QByteArray &header, const Json &payload, const QByteArray &key)
{
    const QByteArray input = b64(header) + '.' + b64(QByteArray::fromStdString(payload.dump()));
    // An empty key gives the unsigned form "header.payload." with an empty third segment.
    if (key.isEmpty())
        return input + '.';
    return input + '.' + b64(QMessageAuthenticationCode::hash(input, key, QCryptographicHash::Sha256));
}

// Reads the second dot-separated segment, undoes the base64url encoding and parses the JSON
// claims; the signature is not checked here.
Json claimsOf(const QByteArray &token)
{
    const QByteArray payload = QByteArray::fromBase64(token.split('.').value(1), kB64);
    return Json::parse(payload.toStdString());
}

} // namespace

class TestIdentity : public QObject {
    Q_OBJECT

private slots:
    // QVERIFY2 returns from the slot on failure, before m_api is made, and a failed initTestCase
    // keeps the remaining slots from running.
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
        // The client needs the base URL, which is known only after the server has started, hence
        // the pointer made here.
        m_api = std::make_unique<ApiClient>(m_server.baseUrl());
    }

    void signUpSignInAndUseTheToken()
    {
        const auto account = m_api->signUp(QStringLiteral("Ada"));
        QVERIFY(!account.accessToken.isEmpty());

        // Sign-in with the address in another letter case gives a new session every time.
        const Json credentials { { "email", QString::fromStdString(account.email).toUpper().toStdString() },
            { "password", "correct horse battery" } };
        // Both calls send the same upper-cased credentials with no token. Different session tokens
        // show that each sign-in opens its own session, and the user id check shows that the
        // upper-cased address still finds the signed-up account.
        const ApiReply first = m_api->send("POST", "/auth/sign-in", credentials, {});
        const ApiReply second = m_api->send("POST", "/auth/sign-in", credentials, {});
        TW_COMPARE(first.status, 200);
        TW_COMPARE(second.status, 200);
        QVERIFY(first.json["session"]["token"] != second.json["session"]["token"]);
        TW_COMPARE(first.json["user"]["id"], account.userId);

        // The access token from the sign-in reply, not the session token, is what /auth/me and the
        // /api routes accept.
        const QByteArray token = QByteArray::fromStdString(first.json["accessToken"].get<std::string>());
        const ApiReply me = m_api->send("GET", "/auth/me", QByteArray(), token);
        TW_COMPARE(me.status, 200);
        TW_COMPARE(me.json["firstName"], "Ada");
        // Only a first name was given at sign-up, so the last name comes back as JSON null rather
        // than an empty string.
        QVERIFY(me.json["lastName"].is_null());
        TW_COMPARE(me.json["primaryEmail"], account.email);

        const ApiReply list = m_api->send("GET", "/api/workspaces", QByteArray(), token);
        TW_COMPARE(list.status, 200);
        QVERIFY(list.json.is_array());
    }

    void identityRoutesAlsoServedUnderTheProxyPrefix()
    {
        const auto account = m_api->signUp(QStringLiteral("Proxy"));
        const ApiReply me = m_api->send("GET", "/clerk-proxy/auth/me", QByteArray(), account.accessToken);
        TW_COMPARE(me.status, 200);
        TW_COMPARE(me.json["id"], account.userId);
        // The refresh route under the prefix takes the session token, as /auth/token does.
        const ApiReply refreshed
            = m_api->send("POST", "/clerk-proxy/auth/token", QByteArray(), account.sessionToken);
        TW_COMPARE(refreshed.status, 200);
    }

    void signUpRejectsBadInput_data()
    {
        // Each row is a raw JSON body sent with no token, with one bad or missing field and the
        // rest valid.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("no address") << QByteArray(R"({"password":"long enough pw"})") << 400;
        QTest::newRow("not an address")
            << QByteArray(R"({"email":"nope","password":"long enough pw"})") << 400;
        QTest::newRow("short password")
            << QByteArray(R"({"email":"s@example.com","password":"short"})") << 400;
        QTest::newRow("password not text")
            << QByteArray(R"({"email":"s@example.com","password":12345678})") << 400;
        QTest::newRow("name not text")
            << QByteArray(R"({"email":"s@example.com","password":"long enough","firstName":[]})") << 400;
    }

    void signUpRejectsBadInput()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        // The raw body goes out unchanged, so wrong JSON types, such as a number for the password,
        // reach the server as written.
        const ApiReply reply = m_api->send("POST", "/auth/sign-up", body);
        TW_COMPARE(reply.status, status);
        // Besides the status, a refused sign-up must carry a non-empty error text.
        QVERIFY(!reply.error().empty());
    }

    void duplicateAddressIsRefused()
    {
        const auto account = m_api->signUp(QStringLiteral("Dup"));
        // The same address in upper case counts as taken, so addresses are compared without regard
        // to letter case and the answer is 409 rather than a second account.
        const ApiReply again = m_api->send("POST", "/auth/sign-up",
            Json { { "email", QString::fromStdString(account.email).toUpper().toStdString() },
                { "password", "another password" } },
            {});
        TW_COMPARE(again.status, 409);
    }

    void nameUpdate()
    {
        const auto account = m_api->signUp(QStringLiteral("Named"));
        // Surrounding spaces are trimmed, so "  Grace " is stored as "Grace".
        ApiReply reply = m_api->send("PATCH", "/auth/me",
            Json { { "firstName", "  Grace " }, { "lastName", "Hopper" } }, account.accessToken);
        TW_COMPARE(reply.status, 200);
        TW_COMPARE(reply.json["firstName"], "Grace");
        TW_COMPARE(reply.json["lastName"], "Hopper");
        // Leaving a field out keeps it; null clears it.
        reply = m_api->send("PATCH", "/auth/me", Json { { "lastName", nullptr } }, account.accessToken);
        TW_COMPARE(reply.json["firstName"], "Grace");
        QVERIFY(reply.json["lastName"].is_null());
        // A number where text belongs is refused with 400.
        reply = m_api->send("PATCH", "/auth/me", Json { { "firstName", 5 } }, account.accessToken);
        TW_COMPARE(reply.status, 400);
    }

    void signOutRevokesTheSessionAtOnce()
    {
        const auto account = m_api->signUp(QStringLiteral("Leaving"));
        // Sign-out takes the session token and answers 204.
        TW_COMPARE(m_api->send("POST", "/auth/sign-out", QByteArray(), account.sessionToken).status, 204);
        // The access token has not expired yet, but its session is gone.
        TW_COMPARE(m_api->send("GET", "/api/workspaces", QByteArray(), account.accessToken).status, 401);
        // Refreshing from the ended session fails as well, so no new access token can be had from
        // it.
        TW_COMPARE(m_api->send("POST", "/auth/token", QByteArray(), account.sessionToken).status, 401);
        // An ended session is no token to sign out with, by either of its tokens.
        TW_COMPARE(m_api->send("POST", "/auth/sign-out", QByteArray(), account.sessionToken).status, 401);
        TW_COMPARE(m_api->send("POST", "/auth/sign-out", QByteArray(), account.accessToken).status, 401);
    }

    // The development clock lifts lock-outs and expiries, so it is no anonymous route, and it
    // moves by a bounded amount that cannot wrap around.
    void devClockNeedsATokenAndStaysInRange_data()
    {
        // withToken chooses between the row's fresh access token and an empty one.
        QTest::addColumn<bool>("withToken");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("no token") << false << QByteArray(R"({"advanceMs":1000})") << 401;
        QTest::newRow("one second") << true << QByteArray(R"({"advanceMs":1000})") << 200;
        // 9223372036854775807 is 2^63−1 and 18446744073709551615 is 2^64−1; both must be refused
        // rather than wrap when added to the clock.
        QTest::newRow("largest int64") << true << QByteArray(R"({"advanceMs":9223372036854775807})") << 400;
        QTest::newRow("largest uint64") << true << QByteArray(R"({"advanceMs":18446744073709551615})") << 400;
        // 347155200000 ms is 347155200 s, or 4018 days, about eleven years, so the allowed bound
        // lies below that.
        QTest::newRow("eleven years") << true << QByteArray(R"({"advanceMs":347155200000})") << 400;
        // Negative and fractional moves are refused too, so only whole non-negative milliseconds
        // within the bound pass.
        QTest::newRow("negative") << true << QByteArray(R"({"advanceMs":-1})") << 400;
        QTest::newRow("fraction") << true << QByteArray(R"({"advanceMs":1.5})") << 400;
    }

    void devClockNeedsATokenAndStaysInRange()
    {
        QFETCH(bool, withToken);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        // Each row signs up a new account, so its token is issued at the clock's current time and
        // moves made by earlier rows do not affect the closing check.
        const auto account = m_api->signUp(QStringLiteral("Timekeeper"));
        const ApiReply reply
            = m_api->send("POST", "/api/dev/clock", body, withToken ? account.accessToken : QByteArray());
        TW_COMPARE(reply.status, status);
        // On success the reply gives the new time as an ISO 8601 string with milliseconds.
        if (status == 200)
            QVERIFY(QDateTime::fromString(
                QString::fromStdString(reply.json["now"].get<std::string>()), Qt::ISODateWithMs)
                        .isValid());
        // A refused move leaves the clock alone: the five-minute token still works.
        TW_COMPARE(m_api->send("GET", "/auth/me", QByteArray(), account.accessToken).status, 200);
    }

    void forgedTokensAreRefused_data()
    {
        QTest::addColumn<QByteArray>("token");
        const auto account = m_api->signUp(QStringLiteral("Victim"));
        // The server keeps its signing key in its data directory. Reading the key lets the rows
        // below carry a valid signature and still be refused for other reasons. A failed QVERIFY
        // in a _data function ends the test.
        QFile keyFile(QDir(m_server.dataDir()).filePath("token-signing.key"));
        QVERIFY(keyFile.open(QIODevice::ReadOnly));
        const QByteArray key = keyFile.readAll();
        const Json claims = claimsOf(account.accessToken);
        Json expired = claims;
        // exp one below iat gives a token that had already expired when it was issued.
        expired["exp"] = claims["iat"].get<qint64>() - 1;
        Json otherUser = claims;
        otherUser["sub"] = "user_someoneelse";

        // alg none is tried twice, once with an empty signature and once with an HMAC under the
        // right key, and both must be refused.
        QTest::newRow("alg none") << makeToken(R"({"alg":"none","typ":"JWT"})", claims, {});
        QTest::newRow("alg none, signed anyway") << makeToken(R"({"alg":"none","typ":"JWT"})", claims, key);
        // The header claims HS512, while the signature is HMAC-SHA256 under the right key.
        QTest::newRow("alg HS512 header") << makeToken(R"({"alg":"HS512","typ":"JWT"})", claims, key);
        // A well-formed HS256 token signed with 32 'k' bytes instead of the server's key.
        QTest::newRow("another key") << makeToken(
            R"({"alg":"HS256","typ":"JWT"})", claims, QByteArray(32, 'k'));
        QTest::newRow("expired, right key") << makeToken(R"({"alg":"HS256","typ":"JWT"})", expired, key);
        QTest::newRow("subject swapped, right key")
            << makeToken(R"({"alg":"HS256","typ":"JWT"})", otherUser, key);
        QByteArray tampered = account.accessToken;
        // The second-to-last character is flipped between 'A' and 'B'. For a 32-byte signature,
        // the last of its 43 base64url characters holds two spare bits, and 'A' to 'B' changes
        // only the lowest bit, so a change there might leave the decoded bytes as they were.
        tampered[tampered.size() - 2] = tampered.at(tampered.size() - 2) == 'A' ? 'B' : 'A';
        QTest::newRow("tampered signature") << tampered;
        // The session token is refused where an access token is expected.
        QTest::newRow("session token as access token") << account.sessionToken;
        QTest::newRow("garbage") << QByteArray("not.a.token");
        QTest::newRow("empty") << QByteArray();
    }

    void forgedTokensAreRefused()
    {
        QFETCH(QByteArray, token);
        // Each forged token is tried on four routes, and each route must answer 401 with an error
        // text.
        for (const char *path : { "/api/workspaces", "/api/keys", "/api/agents", "/auth/me" }) {
            const ApiReply reply = m_api->send("GET", path, QByteArray(), token);
            TW_COMPARE(reply.status, 401);
            QVERIFY(!reply.error().empty());
        }
    }

    void accessTokensExpireAndAreRefreshedFromTheSession()
    {
        const auto account = m_api->signUp(QStringLiteral("Clock"));
        // 301000 ms is 301 s, one second past the five minutes an access token lives, so the
        // sign-up token has expired.
        m_api->advanceClock(301 * 1000);
        TW_COMPARE(m_api->send("GET", "/api/workspaces", QByteArray(), account.accessToken).status, 401);
        const ApiReply refreshed = m_api->send("POST", "/auth/token", QByteArray(), account.sessionToken);
        TW_COMPARE(refreshed.status, 200);
        const QByteArray fresh = QByteArray::fromStdString(refreshed.json["accessToken"].get<std::string>());
        TW_COMPARE(m_api->send("GET", "/api/workspaces", QByteArray(), fresh).status, 200);
        // An access token cannot stand in for the session token.
        TW_COMPARE(m_api->send("POST", "/auth/token", QByteArray(), fresh).status, 401);
    }

    void failedSignInsAreRateLimited()
    {
        const auto account = m_api->signUp(QStringLiteral("Target"));
        const Json wrong { { "email", account.email }, { "password", "wrong password" } };
        // Five wrong passwords each get 401, and after them the account is locked.
        for (int i = 0; i < 5; ++i)
            TW_COMPARE(m_api->send("POST", "/auth/sign-in", wrong, {}).status, 401);
        // Locked now, even with the right password.
        const Json right { { "email", account.email }, { "password", "correct horse battery" } };
        // The sixth attempt, with the right password, gets 429 and a text telling when to retry.
        const ApiReply locked = m_api->send("POST", "/auth/sign-in", right, {});
        TW_COMPARE(locked.status, 429);
        QVERIFY(locked.error().find("Try again in") != std::string::npos);
        // An unknown address fails like a wrong password.
        const ApiReply unknown = m_api->send("POST", "/auth/sign-in",
            Json { { "email", "nobody@example.com" }, { "password", "whatever pw" } }, {});
        TW_COMPARE(unknown.status, 401);
        // Moves the server clock 16 minutes (960000 ms); the test expects the lock-out to have
        // ended by then. The move persists for every later slot.
        m_api->advanceClock(16 * 60 * 1000);
        TW_COMPARE(m_api->send("POST", "/auth/sign-in", right, {}).status, 200);
    }

    void signInsCheckedTogetherStayWithinTheLimit()
    {
        // Passwords are checked off the request thread; attempts under way count as failures,
        // so a burst of parallel guesses gets no more tries than guesses one after another.
        const auto account = m_api->signUp(QStringLiteral("Burst"));
        const Json wrong { { "email", account.email }, { "password", "wrong password" } };
        int refused = 0;
        int limited = 0;
        // sendTogether puts all 12 requests in flight at once and returns every reply.
        for (const ApiReply &reply : m_api->sendTogether("POST", "/auth/sign-in", wrong, 12)) {
            refused += reply.status == 401;
            limited += reply.status == 429;
        }
        // Every reply must be either a checked guess (401) or a refusal by the limit (429); any
        // other status fails here.
        QCOMPARE(refused + limited, 12);
        // At most five guesses may be checked, the same count the one-by-one test allows before
        // locking.
        QVERIFY2(refused <= 5, qPrintable(QStringLiteral("%1 guesses were checked").arg(refused)));
        // A right password after the lockout window works, and a sign-in in the meantime is not
        // held up by the checks (the server answered all twelve).
        m_api->advanceClock(16 * 60 * 1000);
        const Json right { { "email", account.email }, { "password", "correct horse battery" } };
        TW_COMPARE(m_api->send("POST", "/auth/sign-in", right, {}).status, 200);
        m_api->advanceClock(16 * 60 * 1000);
    }

    // Runs after all other slots because slots run in declaration order, and stop() must report
    // success.
    void cleanShutdownOnSigterm() { QVERIFY(m_server.stop()); }

private:
    // One server is shared by every slot and started in initTestCase, so accounts, lock-outs and
    // clock moves carry over between slots. This is why each slot signs up its own account.
    ServerProcess m_server;
    std::unique_ptr<ApiClient> m_api;
};

QTEST_GUILESS_MAIN(TestIdentity)
#include "tst_identity.moc"
