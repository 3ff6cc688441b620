// The task card's quick status buttons and the texts the task surfaces write, as tables.
#include "work/tasks/TaskFacts.h"

#include <QTest>

using namespace tw;
using namespace tw::tasks;
using model::TaskStatus;

class tst_taskfacts : public QObject {
    Q_OBJECT

private slots:
    // Every status, plus a status a newer version wrote: what the card offers for it.
    void cardButtons_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("back"); // "label>target", "" for none
        QTest::addColumn<QString>("forward");
        QTest::addColumn<bool>("dispatch");
        QTest::newRow("backlog") << "backlog"
                                 << ""
                                 << "" << true;
        QTest::newRow("pending") << "pending"
                                 << ""
                                 << "Start>in_progress" << true;
        QTest::newRow("in progress") << "in_progress"
                                     << "Pending>pending"
                                     << "Review>review" << false;
        QTest::newRow("review") << "review"
                                << "In Progress>in_progress"
                                << "Complete>completed" << false;
        QTest::newRow("completed") << "completed"
                                   << "Review>review"
                                   << "" << false;
        QTest::newRow("cancelled") << "cancelled"
                                   << ""
                                   << "" << false;
        QTest::newRow("unknown") << "blocked"
                                 << ""
                                 << "" << false;
    }
    void cardButtons()
    {
        QFETCH(QString, status);
        const TaskStatus s = TaskStatus::fromText(status);
        const auto text = [](const std::optional<CardTransition> &t) {
            return t ? t->label + QLatin1Char('>') + t->target.text() : QString();
        };
        QTEST(text(backTransition(s)), "back");
        QTEST(text(forwardTransition(s)), "forward");
        QTEST(dispatchOffered(s), "dispatch");
    }

    void dates_data()
    {
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("cardText");
        QTest::newRow("single-digit day") << "2025-03-05"
                                          << "Mar 5, 2025";
        QTest::newRow("leap day") << "2028-02-29"
                                  << "Feb 29, 2028";
        QTest::newRow("impossible day") << "2027-02-30"
                                        << "";
        QTest::newRow("not a date") << "next week"
                                    << "";
        QTest::newRow("timestamp, not a date") << "2025-03-05T10:00:00.000Z"
                                               << "";
    }
    void dates()
    {
        QFETCH(QString, due);
        QTEST(cardDueDate(due), "cardText");
    }

    void createdAndProgress()
    {
        // Created dates are the local day of the timestamp, in British order.
        const QString noonLocal
            = QDateTime(QDate(2026, 12, 6), QTime(12, 0)).toUTC().toString(Qt::ISODateWithMs);
        QCOMPARE(createdDate(noonLocal), "6 Dec 2026");
        QCOMPARE(createdDate("garbage"), "");
        QCOMPARE(subtaskProgress(0, 0), "");
        QCOMPARE(subtaskProgress(2, 5), "2/5");
    }
};

QTEST_MAIN(tst_taskfacts)
#include "tst_taskfacts.moc"
