// Room providers against the real server: sync and presence both ways, a large update, a server
// restart, the silence rule on an injected clock, and the back-off when nothing answers.
#include "docs/collab/RoomPresence.h"
#include "docs/collab/RoomProvider.h"

#include "ApiClient.h"
#include "ServerProcess.h"

#include "ycrdt/Doc.h"
#include "ycrdt/Text.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <memory>

using namespace tw::docs::collab;

namespace {

std::string textOf(ycrdt::Doc &doc)
{
    return doc.getText("t").toString();
}

void append(ycrdt::Doc &doc, const std::string &text)
{
    ycrdt::Text t = doc.getText("t");
    t.insert(t.length(), text);
}

// Twenty seconds per wait. Conditions are polled while Qt events run, so signals and socket reads
// keep flowing meanwhile.
bool waitFor(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 20000);
}

} // namespace

class TestRoomProvider : public QObject {
    Q_OBJECT

private:
    ServerProcess m_server;
    std::unique_ptr<ApiClient> m_api;
    ApiClient::Account m_owner;
    ApiClient::Account m_member;
    QString m_workspace;

    // Each room of a test is named workspace__doc and opened with the account's access token as a
    // parameter.
    RoomOptions options(const QString &doc, const QByteArray &token) const
    {
        RoomOptions o;
        o.host = QStringLiteral("127.0.0.1:%1").arg(m_server.roomsPort());
        o.room = m_workspace + QStringLiteral("__") + doc;
        o.parameters = { { QStringLiteral("token"), QString::fromUtf8(token) } };
        o.sameMachineChannel = false; // these tests are about the server
        return o;
    }

private slots:
    // The invite must be created (201) and accepted (200), so Bob is a member of Ada's workspace
    // before any room opens.
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
        m_api = std::make_unique<ApiClient>(m_server.baseUrl());
        m_owner = m_api->signUp(QStringLiteral("Ada"));
        m_member = m_api->signUp(QStringLiteral("Bob"));
        m_workspace = QString::fromStdString(m_api->createWorkspace(m_owner, "Team"));
        const ApiReply invite
            = m_api->send("POST", QStringLiteral("/api/workspaces/%1/invites").arg(m_workspace),
                Json { { "role", "member" } }, m_owner.accessToken);
        QCOMPARE(invite.status, 201);
        QCOMPARE(m_api
                     ->send("POST", "/api/workspaces/join", Json { { "code", invite.json["code"] } },
                         m_member.accessToken)
                     .status,
            200);
    }

    void editsAndPresenceBothWays()
    {
        ycrdt::Doc docA, docB;
        RoomProvider a(docA, options(QStringLiteral("d1"), m_owner.accessToken));
        // The spies are attached after a is constructed, so they see only what happens from then
        // on.
        QSignalSpy statuses(&a, &RoomProvider::statusChanged);
        QSignalSpy syncs(&a, &RoomProvider::syncChanged);
        RoomProvider b(docB, options(QStringLiteral("d1"), m_member.accessToken));
        QVERIFY(waitFor([&] { return a.isSynced() && b.isSynced(); }));
        QCOMPARE(statuses.size(), 1); // "connecting" was reported from the constructor
        QCOMPARE(statuses.at(0).at(0).toString(), "connected");
        // A single sync signal means a became synced once and never dropped during the wait.
        QCOMPARE(syncs.size(), 1);
        QVERIFY(a.url().toString().startsWith(QStringLiteral("ws://127.0.0.1:")));

        append(docA, "from A. ");
        QVERIFY(waitFor([&] { return textOf(docB) == "from A. "; }));
        append(docB, "from B.");
        QVERIFY(waitFor([&] { return textOf(docA) == "from A. from B."; }));

        QSignalSpy presenceChanges(b.presence(), &RoomPresence::changed);
        a.presence()->setLocalUser(QStringLiteral("Ada"), QStringLiteral("#e11d48"));
        QVERIFY(waitFor([&] { return b.presence()->others().size() == 1; }));
        // The clientId matches docA's, so the presence entry is tied to the replica that sent it.
        const Participant ada = b.presence()->others().constFirst();
        QCOMPARE(ada.name, "Ada");
        QCOMPARE(ada.color, "#e11d48");
        QCOMPARE(ada.clientId, docA.clientId());
        // Several changes may arrive before the wait ends, so only at least one is required.
        QVERIFY(presenceChanges.size() >= 1);
        b.presence()->setLocalUser(QStringLiteral("Bob"), QStringLiteral("#2563eb"));
        QVERIFY(waitFor([&] { return a.presence()->others().size() == 1; }));

        // Leaving removes the participant for the others at once.
        a.destroy();
        QVERIFY(waitFor([&] { return b.presence()->others().isEmpty(); }));
    }

    void largeUpdateTravelsInBatches()
    {
        ycrdt::Doc docA, docB;
        RoomProvider a(docA, options(QStringLiteral("d-large"), m_owner.accessToken));
        RoomProvider b(docB, options(QStringLiteral("d-large"), m_member.accessToken));
        QVERIFY(waitFor([&] { return a.isSynced() && b.isSynced(); }));
        // 2,500,000 characters go in one insert. Length is compared while waiting, which keeps
        // each poll cheap, and the full text is compared once at the end.
        const std::string big(2500000, 'p');
        append(docA, big);
        QVERIFY(waitFor([&] { return docB.getText("t").length() == big.size(); }));
        QCOMPARE(textOf(docB), big);
    }

    // The server goes down with both editing; both reconnect when it is back and nothing written
    // meanwhile is lost.
    void serverRestart()
    {
        ycrdt::Doc docA, docB;
        RoomProvider a(docA, options(QStringLiteral("d-restart"), m_owner.accessToken));
        RoomProvider b(docB, options(QStringLiteral("d-restart"), m_member.accessToken));
        QVERIFY(waitFor([&] { return a.isSynced() && b.isSynced(); }));
        append(docA, "before|");
        QVERIFY(waitFor([&] { return textOf(docB) == "before|"; }));

        const quint16 port = m_server.port();
        const quint16 roomsPort = m_server.roomsPort();
        m_server.kill();
        // b only has to have left "connected"; when checked it may already be connecting again.
        QVERIFY(waitFor([&] { return a.status() == "disconnected" && b.status() != "connected"; }));
        QVERIFY(!a.isSynced());
        append(docA, "A offline|");
        append(docB, "B offline|");

        QString error;
        QVERIFY2(m_server.start(&error, port, roomsPort), qPrintable(error));
        QVERIFY(waitFor([&] { return a.isSynced() && b.isSynced(); }));
        // "before|" is 7, "A offline|" is 10 and "B offline|" is 10, a total of 27. Equal text of
        // that size means both offline edits reached both replicas.
        QVERIFY(waitFor([&] { return textOf(docA) == textOf(docB) && textOf(docA).size() == 27; }));

        ycrdt::Doc docC;
        // c opens the room fresh after the restart. Matching a's text shows the server kept
        // everything.
        RoomProvider c(docC, options(QStringLiteral("d-restart"), m_owner.accessToken));
        QVERIFY(waitFor([&] { return c.isSynced(); }));
        QCOMPARE(textOf(docC), textOf(docA));
    }

    // Checked every 3 s on the injected clock: still open at 30 s of silence, closed at 33 s,
    // then reconnected.
    void silentConnectionIsClosed()
    {
        // The provider reads time from this clock, so only the steps below move it forward.
        qint64 fakeNow = 1'000'000;
        ycrdt::Doc doc;
        RoomOptions o = options(QStringLiteral("d-silent"), m_owner.accessToken);
        o.clock = [&fakeNow] { return fakeNow; };
        RoomProvider provider(doc, o);
        QVERIFY(waitFor([&] { return provider.isSynced(); }));
        QTest::qWait(100); // let the greeting's answers arrive: they are the last messages heard
        QSignalSpy closes(&provider, &RoomProvider::connectionClose);
        // No event is handled between the checks, so nothing can arrive meanwhile.
        for (int check = 1; check <= 10; ++check) {
            fakeNow += 3000;
            QVERIFY2(!provider.checkLiveness(), qPrintable(QStringLiteral("closed at check %1").arg(check)));
        }
        // The eleventh check puts silence at 33,000 ms. checkLiveness now returns true and closes
        // the connection: one connectionClose, status "disconnected", then a reconnect that syncs
        // again.
        fakeNow += 3000;
        QVERIFY(provider.checkLiveness());
        QVERIFY(waitFor([&] { return closes.size() == 1; }));
        QCOMPARE(provider.status(), "disconnected");
        QVERIFY(waitFor([&] { return provider.isSynced(); }));
    }

    void backoffWhenNobodyAnswers()
    {
        // The probe yields a local port where nothing listens, so every attempt fails.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 deadPort = probe.serverPort();
        probe.close();
        ycrdt::Doc doc;
        RoomOptions o = options(QStringLiteral("d"), m_owner.accessToken);
        o.host = QStringLiteral("127.0.0.1:%1").arg(deadPort);
        RoomProvider provider(doc, o);
        // After four failed attempts the wait must be 1600 ms. After five it is 2500 rather than
        // 3200, and the status stays "connecting" between tries.
        QVERIFY(waitFor([&] { return provider.failedAttempts() == 4; }));
        QCOMPARE(provider.retryDelayMs(), 1600);
        QVERIFY(waitFor([&] { return provider.failedAttempts() == 5; }));
        QCOMPARE(provider.retryDelayMs(), 2500);
        QCOMPARE(provider.status(), "connecting");
    }

    // A refused client is logged and retried, with a growing wait.
    void refusalBacksOff()
    {
        ycrdt::Doc doc;
        // The server refuses a token it cannot read. The provider must keep retrying, with at
        // least two failures and a wait of at least 400 ms, and never become synced.
        RoomProvider provider(doc, options(QStringLiteral("d"), QByteArray("not-a-token")));
        QVERIFY(waitFor([&] { return provider.failedAttempts() >= 2; }));
        QVERIFY(provider.retryDelayMs() >= 400);
        QVERIFY(!provider.isSynced());
    }
};

QTEST_GUILESS_MAIN(TestRoomProvider)
#include "tst_provider.moc"
