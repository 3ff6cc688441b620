// The task store's state changes on a real SQLite file: each step decides only from the state it
// finds, so a late or repeated step never overwrites a result, a cancel or a failure.
#include "storage/SqliteStorage.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tw::server;

namespace {

// Runs a line of steps on task "t" ("start", "complete:A", "fail", "cancel", "requeue", "ack")
// and returns whether each step changed the task, as a string of 1s and 0s.
QString play(TaskStore &store, const QStringList &steps)
{
    // One character per step, in order, so "110" means the first two steps changed the task and
    // the third did not.
    QString changed;
    // Each timed step takes a time one above the last, so the times always rise, starting from
    // 1001.
    std::int64_t now = 1000;
    for (const QString &step : steps) {
        bool didChange = false;
        // Any step name not listed changes nothing and adds a 0.
        if (step == "start")
            didChange = store.startRun("t", ++now);
        else if (step.startsWith("complete:"))
            didChange = store.completeRun("t", step.mid(9).toStdString(), ++now);
        else if (step == "fail")
            didChange = store.failRun("t", "failed", ++now);
        else if (step == "cancel")
            didChange = store.cancel("u", "t", ++now);
        else if (step == "requeue")
            didChange = store.requeueInterrupted() == 1;
        else if (step == "ack")
            didChange = store.acknowledge("u", "t", ++now);
        changed += didChange ? '1' : '0';
    }
    return changed;
}

} // namespace

class TestTaskStore : public QObject {
    Q_OBJECT

private:
    // A fresh database file for each test and row.
    std::unique_ptr<SqliteStorage> open()
    {
        // The counter gives each call its own file, so no two tests or rows share a database.
        const QString path = m_dir.filePath(QStringLiteral("tasks-%1.sqlite").arg(++m_files));
        auto storage = std::make_unique<SqliteStorage>(path.toStdString());
        // The tasks in these tests belong to user "u", which is inserted before any task.
        UserRecord user { "u", "u@example.com", "", "", "hash", 1 };
        storage->users().insertUser(user);
        return storage;
    }

    static TaskRecord task(const std::string &id, const std::string &user, std::int64_t createdAt)
    {
        TaskRecord record;
        record.id = id;
        record.userId = user;
        record.agentId = "agt";
        record.taskType = "skill";
        record.title = "Title";
        record.input = "{}";
        record.keyId = "key";
        // Tasks start as queued, the state startRun works from.
        record.status = "queued";
        record.createdAt = createdAt;
        return record;
    }

private slots:
    void stepsDecideFromTheStateTheyFind_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("changed");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("result"); // empty: none
        QTest::addColumn<int>("runs");
        // runs counts the starts that took effect.
        QTest::newRow("run and complete") << QStringList { "start", "complete:A" } << "11"
                                          << "completed"
                                          << "A" << 1;
        QTest::newRow("a second result is refused")
            << QStringList { "start", "complete:A", "complete:B" } << "110"
            << "completed"
            << "A" << 1;
        QTest::newRow("no result without a run") << QStringList { "complete:A" } << "0"
                                                 << "queued"
                                                 << "" << 0;
        QTest::newRow("a result after a cancel is dropped")
            << QStringList { "start", "cancel", "complete:A" } << "110"
            << "cancelled"
            << "" << 1;
        QTest::newRow("a failure after a result is dropped")
            << QStringList { "start", "complete:A", "fail" } << "110"
            << "completed"
            << "A" << 1;
        QTest::newRow("a finished task is not cancelled")
            << QStringList { "start", "fail", "cancel" } << "110"
            << "failed"
            << "" << 1;
        QTest::newRow("interrupted, queued and run again")
            << QStringList { "start", "requeue", "start", "complete:B" } << "1111"
            << "completed"
            << "B" << 2;
        // After a completion, requeue finds nothing interrupted and the next start is refused, so
        // both add a 0.
        QTest::newRow("a restart leaves finished tasks alone")
            << QStringList { "start", "complete:A", "requeue", "start" } << "1100"
            << "completed"
            << "A" << 1;
        // Traced: ack on a queued task 0, start 1, ack while running 0, complete 1, ack on the
        // completed task 1, giving "01011".
        QTest::newRow("acknowledged only once finished")
            << QStringList { "ack", "start", "ack", "complete:A", "ack" } << "01011"
            << "completed"
            << "A" << 1;
    }

    void stepsDecideFromTheStateTheyFind()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, changed);
        QFETCH(QString, status);
        QFETCH(QString, result);
        QFETCH(int, runs);
        auto storage = open();
        TaskStore &store = storage->tasks();
        store.insertTask(task("t", "u", 1000));
        QCOMPARE(play(store, steps), changed);
        const auto after = store.task("t");
        QVERIFY(after);
        QCOMPARE(QString::fromStdString(after->status), status);
        QCOMPARE(QString::fromStdString(after->result.value_or("")), result);
        QCOMPARE(after->runs, runs);
    }

    void queueOrderAndLimits()
    {
        auto storage = open();
        storage->users().insertUser(UserRecord { "v", "v@example.com", "", "", "hash", 1 });
        TaskStore &store = storage->tasks();
        store.insertTasks({ task("u1", "u", 10), task("u2", "u", 20), task("v1", "v", 30) });
        // With a limit of one running task per user, the oldest queued task by createdAt, u1 at
        // 10, comes first.
        QCOMPARE(QString::fromStdString(store.nextQueued(1)->id), QStringLiteral("u1"));
        QVERIFY(store.startRun("u1", 100));
        // u is at its limit of one: v's later task comes first.
        QCOMPARE(QString::fromStdString(store.nextQueued(1)->id), QStringLiteral("v1"));
        // With a limit of two, u still has room after one running task, so its older u2, at 20,
        // comes before v1, at 30.
        QCOMPARE(QString::fromStdString(store.nextQueued(2)->id), QStringLiteral("u2"));
        QVERIFY(store.startRun("v1", 101));
        // Each user now has one running task, so with a limit of one none of the queued tasks can
        // start.
        QVERIFY(!store.nextQueued(1));
        QCOMPARE(store.runningCount("u"), 1);
        // Ends written together, under the same conditions as one by one.
        store.endRuns({ { "u1", std::string("done"), {} }, { "v1", std::nullopt, "no" },
                          { "u2", std::string("x"), {} } },
            200);
        QCOMPARE(QString::fromStdString(store.task("u1")->status), QStringLiteral("completed"));
        QCOMPARE(QString::fromStdString(store.task("v1")->status), QStringLiteral("failed"));
        // u2 was not running, so its ending is refused as completeRun would refuse it, and it
        // stays queued.
        QCOMPARE(QString::fromStdString(store.task("u2")->status), QStringLiteral("queued"));
    }

    void pruningKeepsWhatIsNotDelivered()
    {
        auto storage = open();
        TaskStore &store = storage->tasks();
        store.insertTasks({ task("old", "u", 1), task("new", "u", 2), task("open", "u", 3) });
        for (const char *id : { "old", "new", "open" }) {
            store.startRun(id, 5);
            store.completeRun(id, "r", 6);
        }
        store.acknowledge("u", "old", 100);
        store.acknowledge("u", "new", 900);
        // Only tasks acknowledged at or before 500 are removed: "old" at 100 goes, "new" at 900
        // stays, "open" was never acknowledged; the return is the number removed.
        QCOMPARE(store.pruneAcknowledged(500), 1);
        QVERIFY(!store.task("old"));
        QVERIFY(store.task("new"));
        QVERIFY(store.task("open"));
        QCOMPARE(store.tasksOf("u", true).size(), size_t(1)); // "open" waits for delivery
        // Tasks are their user's: another user sees none of them.
        QVERIFY(!store.taskOf("v", "open"));
        // Another user's cancel and acknowledge return false and change nothing, as if the task
        // did not exist.
        QVERIFY(!store.cancel("v", "open", 1000));
        QVERIFY(!store.acknowledge("v", "open", 1000));
    }

private:
    QTemporaryDir m_dir;
    // Counts the database files made so far, for the name in open.
    int m_files = 0;
};

QTEST_MAIN(TestTaskStore)
#include "tst_task_store.moc"
