// The collaboration rooms of the real server: who may join, relaying and the server's own copy,
// presence, large messages in batches, hostile input, and a crash that must not lose what was
// relayed.
#include "ApiClient.h"
#include "RoomPeer.h"
#include "ServerProcess.h"

#include "ycrdt/Decoder.h"
#include "ycrdt/Encoder.h"
#include "ycrdt/RoomWire.h"
#include "ycrdt/Sync.h"

#include <QTcpSocket>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// Copies the encoder's bytes into a QByteArray so they can be sent as one binary frame.
QByteArray frame(const ycrdt::Bytes &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

// Builds the text of a batch marker: a type of "start" gives a Start marker, any other string an
// End one; the shared default id "b1" lets a start and its end pair up.
QString marker(const char *type, quint64 size, quint64 count, const char *id = "b1")
{
    return QString::fromStdString(ycrdt::room::encodeBatchMarker(
        { id, QByteArray(type) == "start" ? ycrdt::room::BatchMarker::Start : ycrdt::room::BatchMarker::End,
            size, count }));
}

} // namespace

// Most tests use the one server started in initTestCase, each with a fresh team and room; tests
// that need other limits start their own ServerProcess with command-line options and leave the
// shared one alone.
class TestRooms : public QObject {
    Q_OBJECT

private:
    ServerProcess m_server;
    std::unique_ptr<ApiClient> m_api;

    struct Team {
        ApiClient::Account owner;
        ApiClient::Account member;
        std::string workspaceId;
    };

    // An owner and a member of a new workspace.
    Team makeTeam(const QString &name)
    {
        // The workspace id is filled in later because the owner must be signed up before it can
        // create the workspace.
        Team team { m_api->signUp(name + QStringLiteral("Owner")),
            m_api->signUp(name + QStringLiteral("Member")), {} };
        team.workspaceId = m_api->createWorkspace(team.owner, name.toStdString());
        addMember(team, team.member, "member");
        return team;
    }

    // The owner creates an invite with the given role (201) and the account redeems its code
    // (200), which makes the account a member with that role.
    void addMember(const Team &team, const ApiClient::Account &account, const char *role)
    {
        const ApiReply invite = m_api->send("POST",
            QStringLiteral("/api/workspaces/%1/invites").arg(QString::fromStdString(team.workspaceId)),
            Json { { "role", role } }, team.owner.accessToken);
        QCOMPARE(invite.status, 201);
        const ApiReply joined = m_api->send(
            "POST", "/api/workspaces/join", Json { { "code", invite.json["code"] } }, account.accessToken);
        QCOMPARE(joined.status, 200);
    }

    QString room(const Team &team, const char *doc) const
    {
        return QString::fromStdString(team.workspaceId) + QStringLiteral("__") + QLatin1String(doc);
    }

    std::unique_ptr<RoomPeer> join(const QString &roomName, const QByteArray &token)
    {
        // Returns as soon as the connection is opened; callers wait for the outcome with
        // waitSynced, waitFor or waitClosed.
        auto peer = std::make_unique<RoomPeer>();
        peer->open(RoomPeer::roomUrl(m_server.roomsUrl(), roomName, token));
        return peer;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
        m_api = std::make_unique<ApiClient>(m_server.baseUrl());
    }

    // Edits travel both ways; a later joiner gets everything from the server's copy, also once
    // the room was unloaded and is read back from its log.
    void relayAndServerCopy()
    {
        const Team team = makeTeam(QStringLiteral("Relay"));
        const QString name = room(team, "doc-1");
        auto a = join(name, team.owner.accessToken);
        auto b = join(name, team.member.accessToken);
        QVERIFY(a->waitSynced() && b->waitSynced());
        a->insert("hello ");
        QVERIFY(b->waitFor([&] { return b->text() == "hello "; }));
        b->insert("world");
        QVERIFY(a->waitFor([&] { return a->text() == "hello world"; }));

        // c joins after both edits have happened, so its text can only come from the server's
        // copy, not from a or b directly.
        auto c = join(name, team.member.accessToken);
        QVERIFY(c->waitFor([&] { return c->text() == "hello world"; }));

        for (auto *peer : { a.get(), b.get(), c.get() })
            peer->close();
        QVERIFY(a->waitClosed() && b->waitClosed() && c->waitClosed());
        QTest::qWait(200); // the server notices the closes and unloads the room
        // All three peers closed and the room was unloaded, so d's text has to be read back from
        // storage.
        auto d = join(name, team.owner.accessToken);
        QVERIFY(d->waitSynced());
        QCOMPARE(d->text(), "hello world");
    }

    void authorisation_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : { "no token", "forged token", "outsider", "missing workspace", "no separator",
                 "empty document", "removed member", "expired token" })
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    // Each refusal is the permission-denied message and a closed socket; an outsider cannot tell a
    // workspace that exists from one that does not.
    void authorisation()
    {
        QFETCH(QString, kind);
        // A fresh team per row, so removing the member or moving the clock forward does not affect
        // other rows.
        const Team team = makeTeam(QStringLiteral("Auth"));
        QString roomName = room(team, "doc-a");
        QByteArray token = team.member.accessToken;
        if (kind == "no token") {
            token.clear();
        } else if (kind == "forged token") {
            token = team.member.accessToken;
            // Swaps the second-to-last character between 'A' and 'B', so the token differs from
            // the issued one in exactly one place.
            token[token.size() - 2] = token[token.size() - 2] == 'A' ? 'B' : 'A';
        } else if (kind == "outsider") {
            token = m_api->signUp(QStringLiteral("Outsider")).accessToken;
        } else if (kind == "missing workspace") {
            roomName = QStringLiteral("no-such-workspace__doc-a");
        } else if (kind == "no separator") {
            roomName = QString::fromStdString(team.workspaceId);
        } else if (kind == "empty document") {
            roomName = QString::fromStdString(team.workspaceId) + QStringLiteral("__");
        } else if (kind == "removed member") {
            // The member first joins successfully, which shows the same name and token worked
            // before the removal; any 2xx answer to the DELETE is accepted.
            auto before = join(roomName, token);
            QVERIFY(before->waitSynced());
            before->close();
            const ApiReply removed = m_api->send("DELETE",
                QStringLiteral("/api/workspaces/%1/members/%2")
                    .arg(
                        QString::fromStdString(team.workspaceId), QString::fromStdString(team.member.userId)),
                QByteArray(), team.owner.accessToken);
            QCOMPARE(removed.status / 100, 2);
        } else if (kind == "expired token") {
            // Moves the server's clock forward, leaving the member's token, issued in makeTeam,
            // past its lifetime before the join.
            QVERIFY(m_api->advanceClock(301 * 1000));
        }
        auto peer = join(roomName, token);
        QVERIFY(peer->waitClosed());
        QVERIFY2(peer->deniedReason.has_value(), "closed without the permission-denied message");
        // A refused peer must never have been synced, so the refusal comes before any document
        // content is sent.
        QVERIFY(!peer->synced);
        // The same exact message for an outsider and for a workspace that does not exist is what
        // keeps the two indistinguishable.
        if (kind == "outsider" || kind == "missing workspace")
            QCOMPARE(QString::fromStdString(*peer->deniedReason), "You do not have access to this document.");
    }

    // Presence is relayed to everyone (the sender too, which keeps a lone client's connection
    // alive), answered to queries, and removed when its connection closes.
    void presence()
    {
        const Team team = makeTeam(QStringLiteral("Presence"));
        const QString name = room(team, "doc-p");
        auto a = join(name, team.owner.accessToken);
        auto b = join(name, team.member.accessToken);
        QVERIFY(a->waitSynced() && b->waitSynced());
        a->setPresence("Ada");
        // The id under which b and later c look for Ada's state.
        const uint64_t ada = a->awareness.clientId();
        QVERIFY(b->waitFor([&] { return b->awareness.states().count(ada) == 1; }));
        QCOMPARE(b->awareness.states().at(ada)["user"]["name"].toString(), "Ada");

        // A newcomer learns who is here without asking, and by asking.
        auto c = join(name, team.member.accessToken);
        QVERIFY(c->waitFor([&] { return c->awareness.states().count(ada) == 1; }));
        // The count is taken first, so the wait below only accepts a message that arrives after
        // the query.
        const int before = c->messagesReceived;
        // A single byte holding the query kind, with no payload.
        c->sendBinary(QByteArray(1, char(ycrdt::MessageHandler::QueryAwareness)));
        QVERIFY(c->waitFor([&] { return c->messagesReceived > before; }));
        // The answer is the awareness kind as a varuint followed by a length-prefixed awareness
        // update.
        ycrdt::Decoder answer(c->lastMessage);
        QCOMPARE(answer.readVarUint(), uint64_t(ycrdt::MessageHandler::AwarenessMsg));
        // A throwaway Awareness, used only to decode the answer's update.
        ycrdt::Awareness probe(1);
        probe.applyUpdate(answer.readVarUint8Array());
        QCOMPARE(probe.states().at(ada)["user"]["name"].toString(), "Ada");

        a->close();
        // a closes without clearing its state first, so both peers losing Ada shows the server
        // removes presence when the connection ends.
        QVERIFY(b->waitFor([&] { return b->awareness.states().count(ada) == 0; }));
        QVERIFY(c->waitFor([&] { return c->awareness.states().count(ada) == 0; }));
    }

    // 2.5 MB goes up as a batch of three chunks and reaches the other side whole.
    void largeUpdate()
    {
        const Team team = makeTeam(QStringLiteral("Large"));
        const QString name = room(team, "doc-l");
        auto a = join(name, team.owner.accessToken);
        auto b = join(name, team.member.accessToken);
        QVERIFY(a->waitSynced() && b->waitSynced());
        // 2,500,000 bytes; the waits compare only sizes.
        const std::string big(2500000, 'x');
        a->insert(big);
        QVERIFY(b->waitFor([&] { return b->text().size() == big.size(); }));
        // A small edit back from b shows the room still relays normally after the big batch.
        b->insert("!");
        QVERIFY(a->waitFor([&] { return a->text().size() == big.size() + 1; }));
    }

    void hostileInput_data()
    {
        QTest::addColumn<QList<QByteArray>>("binaryFrames");
        QTest::addColumn<QStringList>("textFrames"); // sent first
        QTest::addColumn<bool>("closes");

        ycrdt::Encoder truncated;
        truncated.writeVarUint(ycrdt::MessageHandler::Sync);
        truncated.writeVarUint(ycrdt::sync::Update);
        // The length prefix promises 500 bytes but only 3 follow, so reading the update runs past
        // the end of the frame.
        truncated.writeVarUint(500); // promises 500 bytes, brings 3
        truncated.writeRaw(reinterpret_cast<const uint8_t *>("abc"), 3);
        ycrdt::Encoder absurd;
        absurd.writeVarUint(ycrdt::MessageHandler::AwarenessMsg);
        ycrdt::Encoder inner;
        // 1 << 40 is 1,099,511,627,776 states declared in a frame of a few bytes; the server must
        // not trust the count.
        inner.writeVarUint(uint64_t(1) << 40); // a trillion states
        inner.writeVarUint(7);
        absurd.writeVarUint8Array(inner.data());
        ycrdt::Encoder garbageUpdate;
        garbageUpdate.writeVarUint(ycrdt::MessageHandler::Sync);
        garbageUpdate.writeVarUint(ycrdt::sync::Update);
        // The length prefix matches the six bytes that follow, so the frame is well-formed, but
        // its content is not a valid update.
        garbageUpdate.writeVarUint8Array(ycrdt::Bytes { 5, 0xff, 0xff, 0xff, 0xff, 0x7f });

        QTest::newRow("truncated sync message")
            << QList<QByteArray> { frame(truncated.data()) } << QStringList {} << true;
        QTest::newRow("awareness with absurd lengths")
            << QList<QByteArray> { frame(absurd.data()) } << QStringList {} << true;
        QTest::newRow("update that is not one")
            << QList<QByteArray> { frame(garbageUpdate.data()) } << QStringList {} << true;
        // The start marker promises 20 bytes in 2 chunks and only one 10-byte frame follows;
        // hostileInput sends the matching end marker itself.
        QTest::newRow("batch whose chunks do not add up")
            << QList<QByteArray> { QByteArray(10, 'a') } << QStringList { marker("start", 20, 2) } << true;
        QTest::newRow("batch end without start")
            << QList<QByteArray> {} << QStringList { marker("end", 20, 2) } << true;
        // 65 * 1024 * 1024 = 68,157,440 bytes in 66 chunks, announced with no data following.
        QTest::newRow("batch over the size limit")
            << QList<QByteArray> {} << QStringList { marker("start", 65ull * 1024 * 1024, 66) } << true;
        // The last two rows are tolerated: the offender keeps its connection.
        QTest::newRow("stray text") << QList<QByteArray> {} << QStringList { QStringLiteral("hello") }
                                    << false;
        QTest::newRow("unknown message kind")
            << QList<QByteArray> { QByteArray("\x09\x01", 2) } << QStringList {} << false;
    }
    // The offender may be cut off; the room's document stays as it was and everyone else
    // carries on.
    void hostileInput()
    {
        QFETCH(QList<QByteArray>, binaryFrames);
        QFETCH(QStringList, textFrames);
        QFETCH(bool, closes);
        const Team team = makeTeam(QStringLiteral("Hostile"));
        const QString name = room(team, "doc-h");
        auto good = join(name, team.owner.accessToken);
        // A second owner connection that only watches, so relaying is checked to a peer other than
        // the sender.
        auto other = join(name, team.owner.accessToken);
        auto bad = join(name, team.member.accessToken);
        QVERIFY(good->waitSynced() && other->waitSynced() && bad->waitSynced());
        good->insert("before");
        QVERIFY(other->waitFor([&] { return other->text() == "before"; }));
        QVERIFY(bad->waitFor([&] { return bad->text() == "before"; }));

        // Text frames go first, so a batch start marker comes before its chunk.
        for (const QString &text : textFrames)
            bad->sendText(text);
        for (const QByteArray &binary : binaryFrames)
            bad->sendBinary(binary);
        // Matches only the row whose chunks do not add up: a single start marker and a single
        // binary frame.
        if (textFrames.size() == 1 && textFrames[0].contains("\"start\"") && binaryFrames.size() == 1)
            bad->sendText(marker("end", 20, 2)); // the end that exposes the shortfall
        if (closes)
            QVERIFY(bad->waitClosed());
        else
            QTest::qWait(300);
        QCOMPARE(bad->closed, closes);

        good->insert(" after");
        QVERIFY(other->waitFor([&] { return other->text() == "before after"; }));
        // The fresh joiner syncing to exactly "before after" shows none of the offender's frames
        // reached the server's copy.
        auto fresh = join(name, team.owner.accessToken);
        QVERIFY(fresh->waitSynced());
        QCOMPARE(fresh->text(), "before after");
    }

    // A viewer follows the document; its edits reach nobody.
    void viewerIsReadOnly()
    {
        Team team = makeTeam(QStringLiteral("Viewer"));
        const auto viewer = m_api->signUp(QStringLiteral("Watcher"));
        addMember(team, viewer, "viewer");
        const QString name = room(team, "doc-v");
        auto a = join(name, team.owner.accessToken);
        auto v = join(name, viewer.accessToken);
        QVERIFY(a->waitSynced() && v->waitSynced());
        // The viewer edits first, so if its edit were relayed it would already be in a's text when
        // a's own edit reaches the viewer.
        v->insert("vandalism");
        a->insert("text");
        // Seeing a's edit shows the viewer is connected and receiving; the further 200 ms gives a
        // relayed vandal edit time to arrive at a before the comparison.
        QVERIFY(v->waitFor([&] { return v->text().find("text") != std::string::npos; }));
        QTest::qWait(200);
        QCOMPARE(a->text(), "text");
    }

    // What the server relayed survives a kill -9 at once after.
    void crashLosesNothingRelayed()
    {
        const Team team = makeTeam(QStringLiteral("Crash"));
        const QString name = room(team, "doc-c");
        auto a = join(name, team.owner.accessToken);
        auto b = join(name, team.member.accessToken);
        QVERIFY(a->waitSynced() && b->waitSynced());
        std::string expected;
        // Fifty separate inserts, "0," through "49,", each a separate update for the server to
        // relay.
        for (int i = 0; i < 50; ++i) {
            const std::string piece = std::to_string(i) + ",";
            a->insert(piece);
            expected += piece;
        }
        // b holding all of it proves the server relayed every update before the kill.
        QVERIFY(b->waitFor([&] { return b->text() == expected; }));
        // The ports are kept so the restarted server listens where m_api, built from the old base
        // URL, still sends its requests.
        const quint16 port = m_server.port();
        const quint16 roomsPort = m_server.roomsPort();
        m_server.kill();
        QVERIFY(a->waitClosed() && b->waitClosed());
        QString error;
        QVERIFY2(m_server.start(&error, port, roomsPort), qPrintable(error));
        // After the kill, c's text can only come from what the server had written before it died.
        auto c = join(name, team.owner.accessToken);
        QVERIFY(c->waitSynced());
        QCOMPARE(c->text(), expected);
    }

    // Unfinished batches share one budget: the connection that would pass it is cut off, the
    // others finish theirs.
    void sharedBatchBudget()
    {
        // A private server with small limits, so the budget can be exhausted without sending
        // hundreds of MiB.
        ServerProcess small({ QStringLiteral("--room-max-message-mib"), QStringLiteral("1"),
            QStringLiteral("--max-buffered-mib"), QStringLiteral("1") });
        QString error;
        QVERIFY2(small.start(&error), qPrintable(error));
        ApiClient api(small.baseUrl());
        const auto owner = api.signUp(QStringLiteral("Batcher"));
        const QString name
            = QString::fromStdString(api.createWorkspace(owner, "Batches")) + QStringLiteral("__d");
        std::vector<std::unique_ptr<RoomPeer>> peers;
        for (int i = 0; i < 3; ++i) {
            peers.push_back(std::make_unique<RoomPeer>());
            peers.back()->open(RoomPeer::roomUrl(small.roomsUrl(), name, owner.accessToken));
            QVERIFY(peers.back()->waitSynced());
        }
        // Each starts a batch of 1,000,000 bytes and sends 900,000 of them: two fit in 2 MiB, three do not.
        for (auto &peer : peers) {
            // Each peer uses its own connection, so the shared default batch id does not mix their
            // batches.
            peer->sendText(marker("start", 1000000, 2));
            peer->sendBinary(QByteArray(900000, 'z'));
            // The pause lets the server take each peer's data in turn, so the third is the one
            // that crosses the budget: 2 × 900,000 = 1,800,000 bytes fits under 2,097,152, while
            // 2,700,000 does not.
            QTest::qWait(200);
        }
        QVERIFY(peers[2]->waitClosed());
        QVERIFY(!peers[0]->closed && !peers[1]->closed);
    }

    // A connection that never finishes its WebSocket handshake is closed after the header
    // time-out; one that did stays open past it.
    void handshakeTimeout()
    {
        ServerProcess strict({ QStringLiteral("--header-timeout"), QStringLiteral("1") });
        QString error;
        QVERIFY2(strict.start(&error), qPrintable(error));
        ApiClient api(strict.baseUrl());
        const auto owner = api.signUp(QStringLiteral("Patient"));
        const QString name
            = QString::fromStdString(api.createWorkspace(owner, "Patient")) + QStringLiteral("__d");
        // This peer completes its handshake before the silent socket connects, so it must outlast
        // the one-second time-out.
        RoomPeer peer;
        peer.open(RoomPeer::roomUrl(strict.roomsUrl(), name, owner.accessToken));
        QVERIFY(peer.waitSynced());

        // A plain TCP connection that never sends a single byte of handshake.
        QTcpSocket silent;
        silent.connectToHost(QHostAddress::LocalHost, quint16(QUrl(strict.roomsUrl()).port()));
        QVERIFY(silent.waitForConnected(5000));
        // Polls until the server drops the socket, allowing up to 5 seconds for a 1-second
        // time-out.
        QTRY_COMPARE_WITH_TIMEOUT(silent.state(), QAbstractSocket::UnconnectedState, 5000);
        QVERIFY(!peer.closed);
    }

    // One account cannot hold more connections than its share.
    void connectionsPerUser()
    {
        ServerProcess small({ QStringLiteral("--room-connections-per-user"), QStringLiteral("2") });
        QString error;
        QVERIFY2(small.start(&error), qPrintable(error));
        ApiClient api(small.baseUrl());
        const auto owner = api.signUp(QStringLiteral("Greedy"));
        const QString name
            = QString::fromStdString(api.createWorkspace(owner, "Greedy")) + QStringLiteral("__d");
        std::vector<std::unique_ptr<RoomPeer>> peers;
        for (int i = 0; i < 3; ++i) {
            peers.push_back(std::make_unique<RoomPeer>());
            peers.back()->open(RoomPeer::roomUrl(small.roomsUrl(), name, owner.accessToken));
            // Waits for either outcome, since the third connection is expected to be refused
            // rather than synced.
            QVERIFY(peers.back()->waitFor([&] { return peers.back()->synced || peers.back()->closed; }));
        }
        QVERIFY(peers[0]->synced && peers[1]->synced);
        QVERIFY(peers[2]->closed && peers[2]->deniedReason);
        // Closing one connection frees a slot; the 100 ms lets the server notice before the
        // refused peer reconnects.
        peers[0]->close();
        QVERIFY(peers[0]->waitClosed());
        QTest::qWait(100);
        peers[2]->open(RoomPeer::roomUrl(small.roomsUrl(), name, owner.accessToken));
        QVERIFY(peers[2]->waitSynced());
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestRooms)
#include "tst_rooms.moc"
