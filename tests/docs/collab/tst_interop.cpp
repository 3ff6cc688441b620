// Our room provider and the npm y-partykit provider (node, `ws`) in one room of our server: edits
// converge both ways, presence is seen both ways, 2.5 MB travels as batch frames, and both come
// back after the server restarts without losing what was written meanwhile.
#include "docs/collab/RoomPresence.h"
#include "docs/collab/RoomProvider.h"

#include "ApiClient.h"
#include "ServerProcess.h"

#include "ycrdt/Doc.h"
#include "ycrdt/Text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <memory>

using namespace tw::docs::collab;

namespace {

// Thirty seconds per wait, since a condition may also ask the node peer, which is a round trip of
// its own.
bool waitFor(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 30000);
}

std::string textOf(ycrdt::Doc &doc)
{
    return doc.getText("t").toString();
}

// Inserting at the current length puts the text after whatever this replica already holds.
void append(ycrdt::Doc &doc, const std::string &text)
{
    ycrdt::Text t = doc.getText("t");
    t.insert(t.length(), text);
}

// One node process running tests/peers/room-peer.mjs, asked questions as JSON lines.
class NodePeer {
public:
    // Runs the node script with host, room and token as arguments. Its stdout lines become events
    // as they arrive.
    NodePeer(const QString &host, const QString &room, const QByteArray &token)
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
        m_process.start(QStringLiteral(TW_NODE),
            { QStringLiteral(TW_PEERS_DIR "/room-peer.mjs"), host, room, QString::fromUtf8(token) });
    }
    // Closing stdin asks the node peer to end. If it has not ended within 3 s it is killed, then
    // waited for again so the process is reaped before the QProcess goes.
    ~NodePeer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(3000);
    }

    // Only events whose event field is "answer" and whose id matches count; any other event stays
    // in m_events. On a 20 s timeout the warning reads stderr, which drains it, so errors() will
    // not see that text later.
    QJsonObject ask(QJsonObject command)
    {
        const int id = ++m_lastId;
        command.insert(QStringLiteral("id"), id);
        m_process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
        QJsonObject answer;
        const bool answered = QTest::qWaitFor(
            [&] {
                for (const QJsonObject &event : std::as_const(m_events)) {
                    if (event.value(QStringLiteral("event")) == QStringLiteral("answer")
                        && event.value(QStringLiteral("id")).toInt() == id) {
                        answer = event;
                        return true;
                    }
                }
                return false;
            },
            20000);
        if (!answered)
            qWarning("node peer did not answer: %s", m_process.readAllStandardError().constData());
        return answer;
    }
    // Returns the whole answer; the tests read text, length, head and tail from it.
    QJsonObject text() { return ask({ { QStringLiteral("cmd"), QStringLiteral("text") } }); }
    bool synced()
    {
        return ask({ { QStringLiteral("cmd"), QStringLiteral("state") } }).value("synced").toBool();
    }
    // readAllStandardError drains what it returns, so stderr is gathered in m_errors and each call
    // returns everything seen so far.
    QByteArray errors()
    {
        m_errors += m_process.readAllStandardError();
        return m_errors;
    }

private:
    // Only complete lines are parsed. A line that is not JSON becomes an empty object, which never
    // matches an answer.
    void readLines()
    {
        m_buffer += m_process.readAllStandardOutput();
        qsizetype end;
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            m_events.append(QJsonDocument::fromJson(m_buffer.left(end)).object());
            m_buffer.remove(0, end + 1);
        }
    }

    QProcess m_process;
    QByteArray m_buffer;
    QByteArray m_errors;
    QList<QJsonObject> m_events;
    int m_lastId = 0;
};

} // namespace

class TestRoomInterop : public QObject {
    Q_OBJECT

private:
    ServerProcess m_server;
    std::unique_ptr<ApiClient> m_api;
    ApiClient::Account m_owner;
    ApiClient::Account m_member;
    QString m_workspace;

    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.roomsPort()); }
    QString room(const char *doc) const { return m_workspace + QStringLiteral("__") + QLatin1String(doc); }

    // The token is passed as a room parameter. The same-machine channel is off, so ours and the
    // node peer meet only through the server.
    RoomOptions options(const char *doc, const QByteArray &token) const
    {
        RoomOptions o;
        o.host = host();
        o.room = room(doc);
        o.parameters = { { QStringLiteral("token"), QString::fromUtf8(token) } };
        o.sameMachineChannel = false;
        return o;
    }

private slots:
    // Ada owns the workspace and Nora joins by its invite code, so two separate accounts of one
    // workspace open each room.
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
        m_api = std::make_unique<ApiClient>(m_server.baseUrl());
        m_owner = m_api->signUp(QStringLiteral("Ada"));
        m_member = m_api->signUp(QStringLiteral("Nora"));
        m_workspace = QString::fromStdString(m_api->createWorkspace(m_owner, "Interop"));
        const ApiReply invite
            = m_api->send("POST", QStringLiteral("/api/workspaces/%1/invites").arg(m_workspace),
                Json { { "role", "member" } }, m_owner.accessToken);
        QCOMPARE(m_api
                     ->send("POST", "/api/workspaces/join", Json { { "code", invite.json["code"] } },
                         m_member.accessToken)
                     .status,
            200);
    }

    void editsAndPresenceBothWays()
    {
        ycrdt::Doc doc;
        RoomProvider ours(doc, options("d1", m_owner.accessToken));
        NodePeer theirs(host(), room("d1"), m_member.accessToken);
        // Both ends must be synced before editing, so each edit is made on a room both already
        // hold.
        QVERIFY(waitFor([&] { return ours.isSynced() && theirs.synced(); }));

        append(doc, "ours;");
        theirs.ask({ { "cmd", "append" }, { "value", "theirs;" } });
        QVERIFY(waitFor([&] {
            const std::string here = textOf(doc);
            // "ours;" is 5 characters and "theirs;" is 7, so a size of 12 means both arrived.
            // Their order depends on how concurrent inserts merge, so only equality across the two
            // sides is checked.
            return here.size() == 12 && theirs.text().value("text").toString().toStdString() == here;
        }));

        ours.presence()->setLocalUser(QStringLiteral("Ada"), QStringLiteral("#e11d48"));
        theirs.ask({ { "cmd", "presence" }, { "name", "Nora" }, { "color", "#0891b2" } });
        QVERIFY(waitFor([&] {
            const auto others = ours.presence()->others();
            // Exactly one other means ours does not list itself and Nora appears once.
            return others.size() == 1 && others.constFirst().name == QStringLiteral("Nora");
        }));
        QVERIFY(waitFor([&] {
            const QJsonArray others = theirs.ask({ { "cmd", "others" } }).value("others").toArray();
            return others.size() == 1 && others.at(0).toObject().value("name") == QStringLiteral("Ada")
                && others.at(0).toObject().value("color") == QStringLiteral("#e11d48");
        }));
    }

    // 2.5 MB each way: theirs goes up as a batch (their provider says so), ours too, and the
    // server hands each to the other whole.
    void largeUpdatesBothWays()
    {
        ycrdt::Doc doc;
        RoomProvider ours(doc, options("d-large", m_owner.accessToken));
        NodePeer theirs(host(), room("d-large"), m_member.accessToken);
        QVERIFY(waitFor([&] { return ours.isSynced() && theirs.synced(); }));

        // One command appends 2,500,000 copies of "n". Ours must hold all of it before the test
        // goes on.
        theirs.ask({ { "cmd", "appendRepeated" }, { "char", "n" }, { "count", 2500000 } });
        QVERIFY(waitFor([&] { return doc.getText("t").length() == 2500000; }));
        // The node provider writes to stderr when it sends a batch. The test looks only for its
        // tag and for the size it names.
        QVERIFY(waitFor([&] { return theirs.errors().contains("[y-partykit]"); }));
        QVERIFY(theirs.errors().contains("2.5MB"));

        // Ours appends only after holding all 2,500,000 n, so its o characters land after them.
        // That makes 5,000,000 in all, with 20 n at the head and 20 o at the tail.
        append(doc, std::string(2500000, 'o'));
        QVERIFY(waitFor([&] { return theirs.text().value("length").toInt() == 5000000; }));
        const QJsonObject text = theirs.text();
        QCOMPARE(text.value("head").toString(), QString(20, QLatin1Char('n')));
        QCOMPARE(text.value("tail").toString(), QString(20, QLatin1Char('o')));
    }

    void serverRestart()
    {
        ycrdt::Doc doc;
        RoomProvider ours(doc, options("d-restart", m_owner.accessToken));
        NodePeer theirs(host(), room("d-restart"), m_member.accessToken);
        QVERIFY(waitFor([&] { return ours.isSynced() && theirs.synced(); }));
        append(doc, "a;");
        QVERIFY(waitFor([&] { return theirs.text().value("text") == QStringLiteral("a;"); }));

        // The ports are kept so the restarted server listens where both clients keep trying.
        const quint16 port = m_server.port();
        const quint16 roomsPort = m_server.roomsPort();
        m_server.kill();
        // Both sides must notice the loss first, so the edits below are made with no server to
        // hear them.
        QVERIFY(waitFor([&] { return ours.status() == "disconnected" && !theirs.synced(); }));
        append(doc, "ours offline;");
        theirs.ask({ { "cmd", "append" }, { "value", "theirs offline;" } });

        QString error;
        QVERIFY2(m_server.start(&error, port, roomsPort), qPrintable(error));
        // "a;" is 2, "ours offline;" is 13 and "theirs offline;" is 15, a total of 30. So both
        // offline edits reached both sides after they reconnected.
        QVERIFY(waitFor([&] {
            const std::string here = textOf(doc);
            return ours.isSynced() && here.size() == 30
                && theirs.text().value("text").toString().toStdString() == here;
        }));
        // And the server kept it all: a newcomer reads it from the room.
        ycrdt::Doc fresh;
        // A newcomer with an empty doc can only get the text from the server. Equality shows the
        // server stored the merged offline edits.
        RoomProvider newcomer(fresh, options("d-restart", m_owner.accessToken));
        QVERIFY(waitFor([&] { return newcomer.isSynced(); }));
        QCOMPARE(textOf(fresh), textOf(doc));
    }
};

// The suite needs an event loop for sockets and processes but no window.
QTEST_GUILESS_MAIN(TestRoomInterop)
#include "tst_interop.moc"
