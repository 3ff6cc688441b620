// Token signing, key sealing and the sign-in rate limiter, without a server.
#include "security/KeyVault.h"
#include "security/RateLimiter.h"
#include "security/TokenSigner.h"

#include <QTest>
#include <sodium.h>

using namespace tw::server;

class TestSecurity : public QObject {
    Q_OBJECT

private slots:
    // sodium_init returns 0 on first success, 1 when libsodium is already initialised and -1 on
    // failure, so any non-negative value is accepted; the signer and vault tests below use
    // libsodium after this.
    void initTestCase() { QVERIFY(sodium_init() >= 0); }

    void tokenRoundTripAndExpiry_data()
    {
        QTest::addColumn<qint64>("now");
        QTest::addColumn<bool>("accepted");
        // The token is signed at 1000 with an expiry of 1300, so these rows pin the boundary: 1299
        // is still valid and 1300 is already refused, which means a token is accepted only while
        // now is below its expiry.
        QTest::newRow("fresh") << qint64(1000) << true;
        QTest::newRow("last second") << qint64(1299) << true;
        QTest::newRow("at expiry") << qint64(1300) << false;
        QTest::newRow("after expiry") << qint64(5000) << false;
    }

    void tokenRoundTripAndExpiry()
    {
        QFETCH(qint64, now);
        QFETCH(bool, accepted);
        const TokenSigner signer(QByteArray(32, 'a'));
        // The claims are user id, session id and expiry, and the second argument is the signing
        // time.
        const QByteArray token = signer.sign({ "user_1", "sess_1", 1300 }, 1000);
        const auto claims = signer.verify(token, now);
        QCOMPARE(claims.has_value(), accepted);
        if (claims) {
            QCOMPARE(claims->userId, "user_1");
            QCOMPARE(claims->sessionId, "sess_1");
        }
    }

    void tokenFromAnotherKeyFails()
    {
        const QByteArray token = TokenSigner(QByteArray(32, 'a')).sign({ "u", "s", 2000 }, 1000);
        // The same 32-byte length but a different key must make verify return an empty optional,
        // not wrong claims.
        QVERIFY(!TokenSigner(QByteArray(32, 'b')).verify(token, 1000));
    }

    void sealedKeysOpenOnlyWhereTheyBelong()
    {
        const KeyVault vault(QByteArray(32, 'k'));
        const std::string sealed = vault.seal("sk-secret-value", "key_1");
        QVERIFY(sealed.find("sk-secret-value") == std::string::npos);
        QCOMPARE(vault.open(sealed, "key_1").value_or(""), "sk-secret-value");
        // The id given to seal is bound to the sealed text, so a sealed value copied to another id
        // does not open.
        QVERIFY(!vault.open(sealed, "key_2")); // copied onto another row
        QVERIFY(!KeyVault(QByteArray(32, 'x')).open(sealed, "key_1")); // another KEK
        QVERIFY(!vault.open("v1:!!!", "key_1"));
        // The test relies on the sealed text starting with a three-character prefix; swapping it
        // for "v2:" over an otherwise valid body must still be refused.
        QVERIFY(!vault.open("v2:" + sealed.substr(3), "key_1"));
        QVERIFY(vault.seal("same", "key_1") != vault.seal("same", "key_1")); // fresh nonce each time
    }

    void rateLimiterWindow()
    {
        // At most 3 failures per key within a 1000 ms window.
        RateLimiter limiter(3, 1000);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(limiter.retryAfterMs("a", 100 * i), 0);
            limiter.recordFailure("a", 100 * i);
        }
        // Failures were recorded at 0, 100 and 200, so at 250 the oldest one still counts until
        // 1000, and 1000 - 250 = 750.
        QCOMPARE(limiter.retryAfterMs("a", 250), 750); // the first failure leaves the window at 1000
        QCOMPARE(limiter.retryAfterMs("b", 250), 0); // keys are separate
        QCOMPARE(limiter.retryAfterMs("a", 1000), 0);
        limiter.recordFailure("c", 0);
        // clear drops every failure recorded under the key, so "c" is free again even at the same
        // instant.
        limiter.clear("c");
        QCOMPARE(limiter.retryAfterMs("c", 0), 0);
    }
};

QTEST_GUILESS_MAIN(TestSecurity)
#include "tst_security.moc"
