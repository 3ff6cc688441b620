// The clock and the identifier formats built on it.
#include "model/records/Clock.h"
#include "model/records/Ids.h"

#include <QRegularExpression>
#include <QTest>

#include <cstdlib>
#include <ctime>

using namespace tw::model;

namespace {
// 2026-01-02T03:04:05.678Z
constexpr qint64 kPinned = 1767323045678;

// Reads the timestamp back out of a ULID by treating its first 10 characters as base-32 digits,
// most significant first. Ten 5-bit digits hold the 48-bit millisecond count. For a prefix of
// 000000001A the sum reaches 1 and then 1*32 + 10 = 42, because A sits at index 10.
qint64 ulidTime(const QString &id)
{
    // Digits first, then letters without I, L, O and U, so each character's index is its digit
    // value.
    static const QString alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    qint64 ms = 0;
    for (int i = 0; i < 10; ++i)
        ms = ms * 32 + alphabet.indexOf(id.at(i));
    return ms;
}
} // namespace

class tst_Ids : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A zone 13 hours ahead of UTC, so the local date differs from the UTC date at noon UTC.
        qputenv("TZ", "XYZ-13");
        // tzset makes the C library reread TZ before any local-time conversion below; POSIX writes
        // zones ahead of UTC with a minus sign.
        tzset();
    }

    void pinnedClock()
    {
        Clock clock;
        QVERIFY(!clock.isPinned());
        clock.pin(kPinned);
        QVERIFY(clock.isPinned());
        // A pinned clock returns exactly the pinned value, and nowIso renders it in UTC with
        // milliseconds and a Z.
        QCOMPARE(clock.nowMs(), kPinned);
        QCOMPARE(clock.nowIso(), QString("2026-01-02T03:04:05.678Z"));
        QCOMPARE(Clock::isoFromMs(0), QString("1970-01-01T00:00:00.000Z"));
        // Each clock keeps its own time: another one still follows the system's.
        Clock other;
        // Depends on the system time being later than the pinned instant, as does the check after
        // unpin.
        QVERIFY(other.nowMs() > kPinned);
        clock.unpin();
        QVERIFY(!clock.isPinned());
        QVERIFY(clock.nowMs() > kPinned);
    }

    // With the +13 hour zone, 01:00 UTC becomes 14:00 the same day. 12:00 UTC becomes 01:00 the
    // next day. 23:30 UTC becomes 12:30 in the next year.
    void todayIsLocal_data()
    {
        QTest::addColumn<QString>("utc");
        QTest::addColumn<QString>("today");
        QTest::newRow("early UTC, same day") << "2026-03-05T01:00:00.000Z"
                                             << "2026-03-05";
        QTest::newRow("noon UTC is next day locally") << "2026-03-05T12:00:00.000Z"
                                                      << "2026-03-06";
        QTest::newRow("year end") << "2025-12-31T23:30:00.000Z"
                                  << "2026-01-01";
    }

    void todayIsLocal()
    {
        QFETCH(QString, utc);
        QFETCH(QString, today);
        Clock clock;
        clock.pin(QDateTime::fromString(utc, Qt::ISODateWithMs).toMSecsSinceEpoch());
        QCOMPARE(clock.today(), today);
    }

    void formats_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        // The ids are built while the table is filled, so formats only compares strings. A second
        // argument is appended after a dash.
        QTest::newRow("project") << ids::project(kPinned) << "proj-1767323045678";
        QTest::newRow("template") << ids::flowTemplate(kPinned) << "tmpl-1767323045678";
        QTest::newRow("template task") << ids::templateTask(kPinned) << "ttask-1767323045678";
        QTest::newRow("copied template task") << ids::templateTask(kPinned, 3) << "ttask-1767323045678-3";
        QTest::newRow("run") << ids::run(kPinned) << "run-1767323045678";
        QTest::newRow("task") << ids::task(kPinned) << "task-1767323045678";
        QTest::newRow("task from template") << ids::task(kPinned, 0) << "task-1767323045678-0";
        QTest::newRow("doc") << ids::doc(kPinned) << "doc-1767323045678";
        QTest::newRow("area") << ids::customArea("ws_9", kPinned) << "area_ws_9_custom_1767323045678";
        QTest::newRow("explicit ms") << ids::run(42) << "run-42";
    }

    void formats()
    {
        QFETCH(QString, id);
        QFETCH(QString, expected);
        QCOMPARE(id, expected);
    }

    void uuidShape()
    {
        // Lowercase hex in 8-4-4-4-12 groups, version nibble 4 and variant nibble 8, 9, a or b.
        static const QRegularExpression re(
            "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
        const QString a = ids::uuid();
        QVERIFY2(re.match(a).hasMatch(), qPrintable(a));
        QVERIFY(a != ids::uuid());
    }

    void ulidShapeAndTime()
    {
        // Holds 26 characters; the first is at most 7 because 10 characters give 50 bits and the
        // 48-bit time leaves the top two zero.
        static const QRegularExpression re("^[0-7][0-9A-HJKMNP-TV-Z]{25}$");
        const QString id = ids::ulid(kPinned);
        QVERIFY2(re.match(id).hasMatch(), qPrintable(id));
        QCOMPARE(ulidTime(id), kPinned);
    }

    void ulidsIncrease()
    {
        // ids::ulid must keep state between calls: repeated calls in one millisecond yield
        // strictly greater strings.
        QString previous = ids::ulid(kPinned);
        // Same millisecond: still strictly increasing, same time prefix.
        for (int i = 0; i < 500; ++i) {
            const QString next = ids::ulid(kPinned);
            QVERIFY2(next > previous, qPrintable(previous + " !< " + next));
            QCOMPARE(next.left(10), previous.left(10));
            previous = next;
        }
        // A later millisecond gives a later time prefix.
        const QString later = ids::ulid(kPinned + 1);
        QVERIFY(later.left(10) > previous.left(10));
        QCOMPARE(ulidTime(later), kPinned + 1);
        // A clock that steps back does not make ULIDs go backwards.
        QVERIFY(ids::ulid(kPinned - 1000) > later);
    }
};

QTEST_GUILESS_MAIN(tst_Ids)
#include "tst_Ids.moc"
