// The task card's quick status buttons and the texts the task surfaces write, as tables.
#include "work/tasks/TaskFacts.h"
#include "work/tasks/TaskTones.h"

#include <QTest>

using namespace tw;
using namespace tw::tasks;
using model::TaskStatus;

// Table-driven checks of the card transition helpers, the date and progress texts, and the tone
// table. Each `_data` slot feeds rows to the slot of the same name.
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
        // Backlog offers no transitions, yet it offers dispatch. Pending is the only other row
        // where `dispatchOffered` is true.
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
        // "blocked" is not a status these rows otherwise use. Text the parser does not know must
        // end up with neither buttons nor dispatch, just like cancelled.
        QTest::newRow("unknown") << "blocked"
                                 << ""
                                 << "" << false;
    }
    void cardButtons()
    {
        QFETCH(QString, status);
        // The row's text goes through `TaskStatus::fromText` first, so each row also covers how
        // stored text becomes a status.
        const TaskStatus s = TaskStatus::fromText(status);
        // Flattens an optional transition into "label>target" so that one string column checks
        // both the label and the target. No transition gives an empty string, which matches the
        // rows with "".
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
        // The card text drops the day's leading zero and abbreviates the month, so "2025-03-05"
        // becomes "Mar 5, 2025".
        QTest::newRow("single-digit day") << "2025-03-05"
                                          << "Mar 5, 2025";
        QTest::newRow("leap day") << "2028-02-29"
                                  << "Feb 29, 2028";
        // A date that fits the pattern but does not exist on the calendar yields an empty string,
        // not a rolled-over date.
        QTest::newRow("impossible day") << "2027-02-30"
                                        << "";
        QTest::newRow("not a date") << "next week"
                                    << "";
        // A full timestamp is rejected even though its date part is valid.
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
        // With no subtasks the progress text is empty rather than "0/0".
        QCOMPARE(subtaskProgress(0, 0), "");
        QCOMPARE(subtaskProgress(2, 5), "2/5");
    }

    // The colours of a few surfaces from fixed tokens: known texts take their token (faded where the
    // surface says), and texts this version does not know, or none, take the quiet colour.
    void tones_data()
    {
        QTest::addColumn<QString>("surface");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("expected");
        // These are the first three colours given to the table in `tones()`. The other expected
        // colours repeat its later inputs or fixed values.
        const QColor primary(0x11, 0x22, 0x33), muted(0x44, 0x55, 0x66), quiet(0x77, 0x88, 0x99);
        // Takes the colour by value, so fading a row's colour leaves the shared constants
        // untouched.
        const auto faded = [](QColor c, float a) {
            c.setAlphaF(a);
            return c;
        };
        QTest::newRow("dot in progress") << "statusDot"
                                         << "in_progress" << false << primary;
        QTest::newRow("dot completed") << "statusDot"
                                       << "completed" << false << faded(primary, 0.5f);
        // An unknown status on the dot falls back to the quiet colour at 0.3 alpha, not the
        // primary colour.
        QTest::newRow("dot of a newer status") << "statusDot"
                                               << "blocked" << false << faded(quiet, 0.3f);
        QTest::newRow("tint review, dark") << "columnTint"
                                           << "review" << true << faded(QColor(0xE9, 0xA2, 0x3B), 0.06f);
        QTest::newRow("tint backlog, light") << "columnTint"
                                             << "backlog" << false << faded(muted, 0.3f);
        QTest::newRow("bar pending") << "rowBar"
                                     << "pending" << false << QColor(0x94, 0xA3, 0xB8);
        QTest::newRow("priority urgent") << "priorityText"
                                         << "urgent" << false << QColor(0xB7, 0x48, 0x48);
        // An empty priority counts as unknown: quiet at 0.2 alpha.
        QTest::newRow("no priority") << "priorityBar"
                                     << "" << false << faded(quiet, 0.2f);
        QTest::newRow("agent idle") << "agentDot"
                                    << "idle" << false << QColor(0x10, 0xB9, 0x81);
        QTest::newRow("agent active") << "agentDot"
                                      << "active" << false << primary;
        QTest::newRow("agent paused") << "agentDot"
                                      << "paused" << false << QColor(0xE9, 0xA2, 0x3B);
        // An unknown agent state gives the quiet colour fully opaque, unlike the faded quiet of
        // the status dot.
        QTest::newRow("agent of unknown state") << "agentDot"
                                                << "asleep" << false << quiet;
        QTest::newRow("dialog cancelled") << "dialogStatus"
                                          << "cancelled" << false << QColor(0xF8, 0x71, 0x71);
    }

    void tones()
    {
        QFETCH(QString, surface);
        QFETCH(QString, text);
        QFETCH(bool, dark);
        QFETCH(QColor, expected);
        // These colours must stay in step with the constants in `tones_data`, or every row
        // comparing against primary, muted or quiet fails.
        const TaskToneTable table(
            { dark, QColor(0x11, 0x22, 0x33), QColor(0x44, 0x55, 0x66), QColor(0x77, 0x88, 0x99),
                QColor(0xE9, 0xA2, 0x3B), QColor(0xB7, 0x48, 0x48), QColor(0x4A, 0x6F, 0xA5) });
        using Tone = QColor (TaskToneTable::*)(const QString &) const;
        // Maps each surface name in the data to a member-function pointer, so a single body tests
        // every surface.
        const QHash<QString, Tone> surfaces { { "statusDot", &TaskToneTable::statusDot },
            { "columnTint", &TaskToneTable::columnTint }, { "rowBar", &TaskToneTable::rowBar },
            { "priorityText", &TaskToneTable::priorityText }, { "priorityBar", &TaskToneTable::priorityBar },
            { "agentDot", &TaskToneTable::agentDot }, { "dialogStatus", &TaskToneTable::dialogStatus } };
        // Stops a misspelt surface name in the data before `value()` returns a null member pointer
        // that would then be called.
        QVERIFY(surfaces.contains(surface));
        // Comparing `rgba()` includes alpha at 8-bit precision, so a fade of 0.06 must round the
        // same way on both sides.
        QCOMPARE((table.*surfaces.value(surface))(text).rgba(), expected.rgba());
    }
};

// The `.moc` include is needed because the `Q_OBJECT` class is defined in this source file.
QTEST_MAIN(tst_taskfacts)
#include "tst_taskfacts.moc"
