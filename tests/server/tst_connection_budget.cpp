// The bookkeeping behind the connection cap and the cap on buffered request bytes.
#include "http/ConnectionBudget.h"
#include "http/HttpLimits.h"

#include <QTest>

using tw::server::ConnectionBudget;
using tw::server::HttpLimits;

namespace {

// Stands in for a connection. Eviction only marks it and reports the close back to the budget, and
// that report is what lowers openCount after makeRoom.
struct FakeConnection : ConnectionBudget::Member {
    explicit FakeConnection(ConnectionBudget &owner)
        : budget(owner)
    {
    }
    void evict() override
    {
        evicted = true;
        budget.closed(*this);
    }
    ConnectionBudget &budget;
    bool evicted = false;
};

} // namespace

class TestConnectionBudget : public QObject {
    Q_OBJECT

private slots:
    // Three connections fill a cap of three. Eviction follows the order in which waiting began, b
    // then a, and passes over c once it stops waiting.
    void roomIsMadeByTheLongestWaiting()
    {
        ConnectionBudget budget(3, 1024);
        FakeConnection a(budget), b(budget), c(budget);
        for (FakeConnection *connection : { &a, &b, &c })
            budget.opened(*connection);
        QVERIFY(!budget.hasRoom());
        budget.startWaiting(b);
        budget.startWaiting(a);
        budget.startWaiting(c);
        budget.stopWaiting(c); // its request began: it stays

        // Evicting b runs FakeConnection::evict, whose closed call takes the open count from 3 to
        // 2.
        QVERIFY(budget.makeRoom());
        QVERIFY(b.evicted && !a.evicted && !c.evicted);
        QCOMPARE(budget.openCount(), 2);
        QVERIFY(budget.makeRoom());
        QVERIFY(a.evicted);
        // Only connections still waiting can be evicted, so with c busy nothing is left to evict.
        QVERIFY2(!budget.makeRoom(), "a connection with a request under way was closed");
        QVERIFY(!c.evicted);
    }

    void closingTwiceCountsOnce()
    {
        ConnectionBudget budget(2, 1024);
        FakeConnection a(budget);
        budget.opened(a);
        budget.startWaiting(a);
        budget.charge(a, 100);
        // A second close of the same connection must change neither the counts nor the waiting
        // list.
        budget.closed(a);
        budget.closed(a);
        QCOMPARE(budget.openCount(), 0);
        QCOMPARE(budget.bufferedBytes(), std::size_t(0));
        QVERIFY2(!budget.makeRoom(), "a closed connection was still waiting");
    }

    // The expected totals show that a charge sets a connection's amount rather than adding to it.
    // 600 + 400 = 1000 fits; b at 401 makes 1001 and is refused yet still counted; a down to 500
    // gives 500 + 401 = 901; closing b leaves 500.
    void bytesAreCappedAcrossConnections()
    {
        ConnectionBudget budget(10, 1000);
        FakeConnection a(budget), b(budget);
        budget.opened(a);
        budget.opened(b);
        QVERIFY(budget.charge(a, 600));
        QVERIFY(budget.charge(b, 400)); // exactly at the cap
        QVERIFY2(!budget.charge(b, 401), "the connection that grew past the cap is refused");
        QVERIFY2(budget.charge(a, 500), "one that shrinks is not");
        QCOMPARE(budget.bufferedBytes(), std::size_t(901));
        budget.closed(b);
        QCOMPARE(budget.bufferedBytes(), std::size_t(500));
    }

    // A configured value of 0 takes the default. A cap above the descriptor limit is lowered to
    // that limit less kReservedDescriptors, as the first and fourth rows expect, while 500 under
    // 1024 is kept as configured.
    void capStaysBelowTheDescriptorLimit_data()
    {
        QTest::addColumn<int>("configured");
        QTest::addColumn<long>("descriptors");
        QTest::addColumn<int>("cap");
        QTest::newRow("default, 1,024 descriptors") << 0 << 1024L << 1024 - HttpLimits::kReservedDescriptors;
        QTest::newRow("default, plenty") << 0 << 1048576L << HttpLimits::kDefaultMaxConnections;
        QTest::newRow("configured below the limit") << 500 << 1024L << 500;
        QTest::newRow("configured above the limit")
            << 5000 << 1024L << 1024 - HttpLimits::kReservedDescriptors;
        QTest::newRow("tiny limit") << 0 << 40L << 16;
    }

    void capStaysBelowTheDescriptorLimit()
    {
        QFETCH(int, configured);
        QFETCH(long, descriptors);
        QFETCH(int, cap);
        HttpLimits limits;
        limits.maxConnections = configured;
        QCOMPARE(limits.maxConnectionsFor(descriptors), cap);
    }
};

QTEST_GUILESS_MAIN(TestConnectionBudget)
#include "tst_connection_budget.moc"
