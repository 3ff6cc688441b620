// The same-machine channel with the server down: separate processes that open the same room meet
// without it, see each other's edits and presence, and carry on when the process that relayed for
// the others quits.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTest>
#include <QUuid>

#include <memory>

namespace {

// One collab_channel_peer process.
class Peer {
public:
    // Starts one peer process for the given host and room. Each line the peer prints is parsed
    // into m_answers as soon as it arrives, so ask can find its answer while QTest::qWaitFor runs
    // events.
    Peer(const QString &host, const QString &room)
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            m_buffer += m_process.readAllStandardOutput();
            qsizetype end;
            // Output can arrive split or several lines at once. Only complete lines are parsed; a
            // partial line waits in m_buffer for the next read.
            while ((end = m_buffer.indexOf('\n')) >= 0) {
                m_answers.append(QJsonDocument::fromJson(m_buffer.left(end)).object());
                m_buffer.remove(0, end + 1);
            }
        });
        // The peer's stderr, such as its usage message, shows in the test's own output, while
        // stdout carries only answers.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(TW_CHANNEL_PEER), { host, room });
    }
    // Closing stdin gives the peer end of input, so it destroys its provider and quits. It is
    // killed if it has not ended within 3 s.
    ~Peer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
    }

    // Ids start at 1 and grow per call, and the peer echoes each id back, so an answer is matched
    // to its own command. An empty object is returned if nothing answers within 10 s. Answers are
    // kept and never removed.
    QJsonObject ask(QJsonObject command)
    {
        const int id = ++m_lastId;
        command.insert(QStringLiteral("id"), id);
        m_process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
        QJsonObject found;
        QTest::qWaitFor(
            [&] {
                for (const QJsonObject &answer : std::as_const(m_answers)) {
                    if (answer.value(QStringLiteral("id")).toInt() == id) {
                        found = answer;
                        return true;
                    }
                }
                return false;
            },
            10000);
        return found;
    }
    QString text() { return ask({ { "cmd", "text" } }).value("text").toString(); }
    QStringList others()
    {
        QStringList names;
        for (const QJsonValue &name : ask({ { "cmd", "others" } }).value("others").toArray())
            names.append(name.toString());
        return names;
    }
    // The peer answers quit before it leaves. The test then waits up to 5 s for the process to
    // end, so later checks see it gone.
    void quit()
    {
        ask({ { "cmd", "quit" } });
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
    QByteArray m_buffer;
    QList<QJsonObject> m_answers;
    int m_lastId = 0;
};

// Waits up to 20 s. Each text() or others() inside a condition is itself a round trip to a peer.
bool waitFor(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 20000);
}

} // namespace

class TestSameMachineChannel : public QObject {
    Q_OBJECT
private slots:
    void processesMeetWithoutServer()
    {
        QTcpServer probe; // a port where no server answers
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        // Closing the probe right after taking its port leaves a local port where nothing listens.
        // Every provider fails to reach a server there, so the channel is the only way the peers
        // meet.
        const QString host = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
        probe.close();
        // A fresh uuid keeps this room apart from any other run on the same machine.
        const QString room = QStringLiteral("ws__") + QUuid::createUuid().toString(QUuid::WithoutBraces);

        auto first = std::make_unique<Peer>(host, room);
        first->ask({ { "cmd", "append" }, { "value", "first;" } });
        first->ask({ { "cmd", "presence" }, { "name", "First" }, { "color", "#111111" } });
        auto second = std::make_unique<Peer>(host, room);
        // What was there before the second came is exchanged on joining.
        QVERIFY(waitFor([&] { return second->text() == "first;"; }));
        // The second has set no presence yet, and others leaves out the asking peer, so First is
        // the only name it can see.
        QVERIFY(waitFor([&] { return second->others() == QStringList { "First" }; }));
        second->ask({ { "cmd", "presence" }, { "name", "Second" }, { "color", "#222222" } });
        second->ask({ { "cmd", "append" }, { "value", "second;" } });
        QVERIFY(waitFor([&] { return first->text() == "first;second;"; }));
        QVERIFY(waitFor([&] { return first->others() == QStringList { "Second" }; }));

        // The third joins after both edits and sets no presence, so it only has to catch up on the
        // text.
        auto third = std::make_unique<Peer>(host, room);
        QVERIFY(waitFor([&] { return third->text() == "first;second;"; }));

        // The first relayed for the others; when it quits they see it leave and carry on.
        first->quit();
        QVERIFY(waitFor([&] { return !second->others().contains("First"); }));
        // After First leaves, second and third must still reach each other in both directions:
        // third; goes one way and again; the other.
        third->ask({ { "cmd", "append" }, { "value", "third;" } });
        QVERIFY(waitFor([&] { return second->text() == "first;second;third;"; }));
        second->ask({ { "cmd", "append" }, { "value", "again;" } });
        QVERIFY(waitFor([&] { return third->text() == "first;second;third;again;"; }));
    }
};

QTEST_GUILESS_MAIN(TestSameMachineChannel)
#include "tst_channel.moc"
