// The room connection's fixed rules: scheme by host, the address and its query, the channel's
// name and the back-off.
#include "docs/collab/RoomRules.h"

#include <QTest>

using namespace tw::docs::collab;

// Each `*_data` slot fills a table, and QTest runs the slot of the same name once per row, with
// `QFETCH` reading that row's columns.
class TestRoomRules : public QObject {
    Q_OBJECT
private slots:
    void address_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("url");
        // Every expected URL shares this path and query: `/party/` followed by the channel, then
        // `_pk` from the client id, then the `token` parameter. The rows therefore differ only in
        // scheme and host.
        const QString tail = QStringLiteral("/party/ws1__doc-1?_pk=c1&token=tok");
        QTest::newRow("localhost") << "localhost:1999"
                                   << "ws://localhost:1999" + tail;
        QTest::newRow("loopback") << "127.0.0.1:1999"
                                  << "ws://127.0.0.1:1999" + tail;
        QTest::newRow("192.168 with port") << "192.168.1.20:1999"
                                           << "ws://192.168.1.20:1999" + tail;
        QTest::newRow("10.*") << "10.0.0.5:80"
                              << "ws://10.0.0.5:80" + tail;
        // The 172 rows pin both edges of the private range. 172.16 and 172.31 stay on `ws`, while
        // 172.15 and 172.32, one step outside, get `wss`.
        QTest::newRow("172.16 lower edge") << "172.16.0.1:1999"
                                           << "ws://172.16.0.1:1999" + tail;
        QTest::newRow("172.31 upper edge") << "172.31.9.9:1999"
                                           << "ws://172.31.9.9:1999" + tail;
        QTest::newRow("172.15 is public") << "172.15.0.1:1999"
                                          << "wss://172.15.0.1:1999" + tail;
        QTest::newRow("172.32 is public") << "172.32.0.1:1999"
                                          << "wss://172.32.0.1:1999" + tail;
        QTest::newRow("172.2 is public") << "172.2.0.1:1999"
                                         << "wss://172.2.0.1:1999" + tail;
        QTest::newRow("public name") << "rooms.example.com"
                                     << "wss://rooms.example.com" + tail;
        // Bare `localhost` gets `wss`, unlike `localhost:1999` above, so a port must be present
        // for the plain scheme.
        QTest::newRow("localhost without port") << "localhost"
                                                << "wss://localhost" + tail;
        QTest::newRow("https prefix removed") << "https://rooms.example.com/"
                                              << "wss://rooms.example.com" + tail;
        QTest::newRow("ws prefix removed") << "ws://127.0.0.1:1999"
                                           << "ws://127.0.0.1:1999" + tail;
        QTest::newRow("wss prefix removed") << "wss://10.1.1.1:443"
                                            << "ws://10.1.1.1:443" + tail;
    }
    // `roomUrl` gets the host after `bareHost`, but `channelName` gets the raw host. Both must
    // still agree on the same address up to the `?`.
    void address()
    {
        QFETCH(QString, host);
        QFETCH(QString, url);
        const QUrl made = roomUrl(bareHost(host), QStringLiteral("ws1__doc-1"), QStringLiteral("c1"),
            { { QStringLiteral("token"), QStringLiteral("tok") } });
        QCOMPARE(made.toString(), url);
        // The channel is the address without its query.
        QCOMPARE(channelName(host, QStringLiteral("ws1__doc-1")), url.section(QLatin1Char('?'), 0, 0));
    }

    // A parameter whose value is a null `QString` is dropped with its key. The others keep their
    // order after `_pk`.
    void emptyParametersLeftOut()
    {
        const QUrl made
            = roomUrl(QStringLiteral("localhost:1999"), QStringLiteral("a__b"), QStringLiteral("id"),
                { { QStringLiteral("token"), QString() }, { QStringLiteral("x"), QStringLiteral("1") } });
        QCOMPARE(made.query(), QStringLiteral("_pk=id&x=1"));
    }

    // The delay starts at 100 ms and doubles per failure: 0→100, 1→200, 3→800, 4→1600. Five
    // failures would give 3200, which is capped at 2500, and every larger count stays at the cap.
    void backoff_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("delay");
        QTest::newRow("first retry") << 0 << 100;
        QTest::newRow("after one") << 1 << 200;
        QTest::newRow("after three") << 3 << 800;
        QTest::newRow("after four") << 4 << 1600;
        QTest::newRow("after five") << 5 << 2500;
        QTest::newRow("after six") << 6 << 2500;
        QTest::newRow("after a hundred") << 100 << 2500;
    }
    void backoff()
    {
        QFETCH(int, failures);
        QFETCH(int, delay);
        QCOMPARE(reconnectDelayMs(failures), delay);
    }

    // The 30 000 ms bound is inclusive: exactly 30 s is still not silent, and 30 001 ms is.
    void silence_data()
    {
        QTest::addColumn<qint64>("sinceLastMessage");
        QTest::addColumn<bool>("silent");
        QTest::newRow("just now") << qint64(0) << false;
        QTest::newRow("exactly 30 s") << qint64(30000) << false;
        QTest::newRow("just over 30 s") << qint64(30001) << true;
    }
    void silence()
    {
        QFETCH(qint64, sinceLastMessage);
        QFETCH(bool, silent);
        // The first argument is taken as the current time and the second as the last message's
        // time. Only their difference, `sinceLastMessage`, varies between rows.
        QCOMPARE(isSilent(1000000 + sinceLastMessage, 1000000), silent);
    }
};

// No window is created here, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(TestRoomRules)
#include "tst_rules.moc"
