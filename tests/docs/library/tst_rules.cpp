// The library's pure rules: how long ago a document changed, and which file name a document gets
// (following its title, or free in a folder it moves to) without ever taking another's.
#include "docs/library/DocFileNames.h"
#include "docs/library/RelativeDay.h"

#include <QSet>
#include <QtTest>

using namespace tw::docs;

// These are pure functions, so each test just feeds rows of inputs and compares the results.
class tst_rules : public QObject {
    Q_OBJECT

private slots:
    void relativeDay_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("expected");
        // Now is 16 December 2026, 10:00 UTC.
        QTest::newRow("same moment") << "2026-12-16T10:00:00.000Z"
                                     << "Today";
        // One second short of a full day is still "Today", and exactly 24 hours is "Yesterday".
        // The cut follows the elapsed time, not the calendar date.
        QTest::newRow("23h59 earlier") << "2026-12-15T10:00:01.000Z"
                                       << "Today";
        QTest::newRow("exactly a day") << "2026-12-15T10:00:00.000Z"
                                       << "Yesterday";
        // Twenty-five hours past two days still reads "2d ago", so partial days are dropped.
        QTest::newRow("two days") << "2026-12-14T09:00:00.000Z"
                                  << "2d ago";
        QTest::newRow("six days") << "2026-12-10T10:00:00.000Z"
                                  << "6d ago";
        QTest::newRow("seven days") << "2026-12-09T10:00:00.000Z"
                                    << "1w ago";
        // 29 days is four whole weeks plus one day, giving "4w ago". From 30 days on, the day and
        // month are shown instead.
        QTest::newRow("29 days") << "2026-11-17T10:00:00.000Z"
                                 << "4w ago";
        QTest::newRow("30 days: a date") << "2026-11-16T10:00:00.000Z"
                                         << "16 Nov";
        QTest::newRow("last March") << "2026-03-05T12:00:00.000Z"
                                    << "5 Mar";
        // A time ahead of now is shown as "Today", not as a negative age.
        QTest::newRow("ahead of our clock") << "2026-12-18T10:00:00.000Z"
                                            << "Today";
        // Text that does not parse as a time, and empty text, both give "".
        QTest::newRow("unreadable") << "soon"
                                    << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void relativeDay()
    {
        QFETCH(QString, time);
        QFETCH(QString, expected);
        // Now is fixed and in UTC, so the rows do not depend on the machine's clock or time zone.
        const QDateTime now(QDate(2026, 12, 16), QTime(10, 0), Qt::UTC);
        QCOMPARE(tw::docs::relativeDay(time, now), expected);
    }

    void syncedFileName_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("expected"); // "" for no rename
        const QString docs = QStringLiteral("/v/Acme/Docs");
        QTest::newRow("untitled to its title") << docs + "/untitled-1.md"
                                               << "team-plan" << QStringList() << docs + "/team-plan.md";
        // Suffixes start at -2 and count up to the first name the callback reports free.
        QTest::newRow("name taken: -2")
            << docs + "/untitled-1.md"
            << "team-plan" << QStringList { docs + "/team-plan.md" } << docs + "/team-plan-2.md";
        QTest::newRow("-2 taken too: -3")
            << docs + "/untitled-1.md"
            << "team-plan" << QStringList { docs + "/team-plan.md", docs + "/team-plan-2.md" }
            << docs + "/team-plan-3.md";
        // The document's own path is in the taken set here, yet no rename results, because the
        // current name already matches the slug.
        QTest::newRow("already named") << docs + "/team-plan.md"
                                       << "team-plan" << QStringList { docs + "/team-plan.md" } << "";
        // The second of two "Team Plan" documents stays -2 rather than trading places.
        QTest::newRow("already -2") << docs + "/team-plan-2.md"
                                    << "team-plan"
                                    << QStringList { docs + "/team-plan.md", docs + "/team-plan-2.md" } << "";
        // Once the first is gone the -2 document takes the plain name.
        QTest::newRow("plain name freed")
            << docs + "/team-plan-2.md"
            << "team-plan" << QStringList { docs + "/team-plan-2.md" } << docs + "/team-plan.md";
        // With an empty slug there is nothing to name after, so the name is kept.
        QTest::newRow("empty slug") << docs + "/untitled-1.md"
                                    << "" << QStringList() << "";
        // x.md plus x-2 to x-99 make all 99 candidates taken.
        QStringList all { docs + "/x.md" };
        for (int n = 2; n <= 99; ++n)
            all.append(docs + QStringLiteral("/x-%1.md").arg(n));
        QTest::newRow("all 99 taken: keeps its name") << docs + "/untitled-1.md"
                                                      << "x" << all << "";
        // Dropping x-99 leaves it as the only free name, showing that -99 is the last suffix
        // tried.
        all.removeLast();
        QTest::newRow("only -99 free") << docs + "/untitled-1.md"
                                       << "x" << all << docs + "/x-99.md";
    }
    void syncedFileName()
    {
        QFETCH(QString, current);
        QFETCH(QString, slug);
        QFETCH(QStringList, taken);
        QFETCH(QString, expected);
        // The taken list becomes a set, and the lambda answers for each candidate path whether it
        // is taken.
        const QSet<QString> files(taken.begin(), taken.end());
        const auto renamed = tw::docs::syncedFileName(
            current, slug, [&](const QString &path) { return files.contains(path); });
        // No rename (an empty optional) becomes "", matching the rows' "" for no rename.
        QCOMPARE(renamed.value_or(QString()), expected);
    }

    void freePathIn_data()
    {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << QStringList() << "/v/Personal/Docs/plan.md";
        // freePathIn numbers names the same way inside the target folder: plan.md, then plan-2.md
        // and so on.
        QTest::newRow("taken") << QStringList { "/v/Personal/Docs/plan.md" } << "/v/Personal/Docs/plan-2.md";
        QStringList all { "/v/Personal/Docs/plan.md" };
        for (int n = 2; n <= 99; ++n)
            all.append(QStringLiteral("/v/Personal/Docs/plan-%1.md").arg(n));
        // With plan.md and plan-2 to plan-99 taken, no path is free and the optional is empty.
        QTest::newRow("none free") << all << "";
    }
    void freePathIn()
    {
        QFETCH(QStringList, taken);
        QFETCH(QString, expected);
        const QSet<QString> files(taken.begin(), taken.end());
        const auto path = tw::docs::freePathIn(
            "/v/Personal/Docs", "plan.md", [&](const QString &p) { return files.contains(p); });
        QCOMPARE(path.value_or(QString()), expected);
    }
};

// No window is needed for these rules, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(tst_rules)
#include "tst_rules.moc"
