// When the background sync starts: driven by a clock the test moves, with full syncs that end
// when the test says so.
#include "cloud/sync/SyncScheduler.h"

#include <QTest>

using tw::cloud::sync::SyncScheduler;

namespace {

// One event of a timeline: at `atMs`, "change", "focus", "key", "lock", "finish" (the sync in
// flight succeeds) or "fail" (it fails).
struct Step {
    // Milliseconds on the test's clock. The loop first polls the scheduler at this time, then
    // performs `what`.
    qint64 atMs;
    // An empty string only moves the clock and polls, which is how a row checks whether a deadline
    // has fired by then.
    QString what;
};

} // namespace

// Registered so QList<Step> can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(QList<Step>)

class tst_SyncScheduler : public QObject {
    Q_OBJECT

private slots:
    // Each row is a timeline (the key arrives at 0 unless it says otherwise) and the times at
    // which full syncs started.
    void timeline_data()
    {
        QTest::addColumn<bool>("keyAtStart");
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QList<qint64>>("starts");
        // start(true) starts the first sync at 0, and the finish at 1 only completes it.
        QTest::newRow("key available: at once")
            << true << QList<Step> { { 1, "finish" } } << QList<qint64> { 0 };
        QTest::newRow("no key: nothing armed")
            << false << QList<Step> { { 1000, "change" }, { 200000, "focus" }, { 700000, "change" } }
            << QList<qint64> {};
        // The last change is at 23500, so the expected start is 23500 + 5000 = 28500. The poll at
        // 28499 must start nothing, which shows that each change pushes the deadline back.
        QTest::newRow("changes in quick succession: one sync 5000 ms after the last")
            << true
            << QList<Step> { { 1, "finish" }, { 20000, "change" }, { 21000, "change" }, { 23500, "change" },
                   { 28499, "" }, { 28500, "" } }
            << QList<qint64> { 0, 28500 };
        // The sync finished at 1, so the change at 3001 comes 3000 ms later, inside the 10 s gap.
        // The poll at 8001 starts nothing, and only the sweep at 300000 syncs again.
        QTest::newRow("change 3 s after a sync: dropped for the 10 s gap, picked up later")
            << true << QList<Step> { { 1, "finish" }, { 3001, "change" }, { 8001, "" }, { 300000, "" } }
            << QList<qint64> { 0, 300000 };
        // 120001 is exactly 120000 ms after the finish at 1 and starts nothing. 120002 is past it
        // and starts a sync straight from windowFocused, with no poll needed.
        QTest::newRow("focus after 60 s: nothing; after more than 120 s: a sync")
            << true
            << QList<Step> { { 1, "finish" }, { 60001, "focus" }, { 120001, "focus" }, { 120002, "focus" } }
            << QList<qint64> { 0, 120002 };
        // At 300000 the poll starts the sweep before that step's finish completes it. The next
        // sweep is then expected at 600000.
        QTest::newRow("sweep every 300 s while the key is held")
            << true << QList<Step> { { 1, "finish" }, { 300000, "finish" }, { 600000, "" } }
            << QList<qint64> { 0, 300000, 600000 };
        // The sync from 0 is not finished before 26000, so the change's deadline at 25000 passes
        // without a second start.
        QTest::newRow("one in flight at a time")
            << true << QList<Step> { { 20000, "change" }, { 25000, "" }, { 26000, "finish" } }
            << QList<qint64> { 0 };
        // After the fail at 1, a change at 1000 is not held back by any gap and starts at 1000 +
        // 5000 = 6000.
        QTest::newRow("a failed sync does not start the gap")
            << true << QList<Step> { { 1, "fail" }, { 1000, "change" }, { 6000, "" } }
            << QList<qint64> { 0, 6000 };
        // After the lock at 21000, neither the change's deadline, nor the sweep time at 400000,
        // nor a focus at 400001 starts anything.
        QTest::newRow("lock disarms every timer")
            << true
            << QList<Step> { { 1, "finish" }, { 20000, "change" }, { 21000, "lock" }, { 30000, "" },
                   { 400000, "" }, { 400001, "focus" } }
            << QList<qint64> { 0 };
        // keyChanged(true) at 5000 starts a sync at once, without waiting for a poll.
        QTest::newRow("unlock later: at once")
            << false << QList<Step> { { 5000, "key" } } << QList<qint64> { 5000 };
    }
    void timeline()
    {
        QFETCH(bool, keyAtStart);
        QFETCH(QList<Step>, steps);
        QFETCH(QList<qint64>, starts);

        // The fake clock the scheduler reads. Only the loop below moves it.
        qint64 now = 0;
        QList<qint64> started;
        // Holds the done callback of the sync in flight, and is empty when none is. A finish or
        // fail step calls it once and clears it.
        std::function<void(bool)> inFlight;
        SyncScheduler scheduler([&] { return now; }, [] { return true; },
            [&](std::function<void(bool)> done) {
                // Records the time each full sync starts, which is compared with the row's starts
                // list.
                started.append(now);
                inFlight = std::move(done);
            });
        scheduler.start(keyAtStart);
        for (const Step &step : steps) {
            now = step.atMs;
            // Polling before the step's action lets deadlines due at this time fire first, so a
            // finish at a sweep time completes the sync the poll just started.
            scheduler.poll();
            if (step.what == "change")
                scheduler.vaultChanged();
            else if (step.what == "focus")
                scheduler.windowFocused();
            else if (step.what == "key")
                scheduler.keyChanged(true);
            else if (step.what == "lock")
                scheduler.keyChanged(false);
            else if ((step.what == "finish" || step.what == "fail") && inFlight)
                std::exchange(inFlight, {})(step.what == "finish");
        }
        QCOMPARE(started, starts);
    }

    // The scheduler's own timer fires at the nearest deadline, so the application needs no
    // polling of its own.
    void armsItsTimer()
    {
        int runs = 0;
        // The runner reports failure synchronously from inside the run, so no sync stays in
        // flight.
        SyncScheduler scheduler([] { return QDateTime::currentMSecsSinceEpoch(); }, [] { return true; },
            [&](std::function<void(bool)> done) {
                ++runs;
                done(false);
            });
        // Without a key, no deadline is armed.
        scheduler.start(false);
        QVERIFY(!scheduler.changeDeadline());
        // The key's arrival runs one sync at once and arms the sweep deadline.
        scheduler.keyChanged(true);
        QCOMPARE(runs, 1);
        QVERIFY(scheduler.sweepDeadline());
        scheduler.vaultChanged();
        QVERIFY(scheduler.changeDeadline());
        // stop clears both deadlines.
        scheduler.stop();
        QVERIFY(!scheduler.changeDeadline() && !scheduler.sweepDeadline());
    }
};

QTEST_GUILESS_MAIN(tst_SyncScheduler)
#include "tst_SyncScheduler.moc"
