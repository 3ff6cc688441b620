// The project list's sort and due-date rules, the timeline's geometry and the area presets, as tables.
#include "work/projects/AreaPresets.h"
#include "work/projects/ProjectDueDate.h"
#include "work/projects/ProjectOrder.h"
#include "work/projects/ProjectPageText.h"
#include "work/projects/TimelineGeometry.h"

#include <QTest>

using namespace tw;
using namespace tw::projects;
using model::ProjectStatus;

namespace {

// Empty text gives no date; any other text is parsed as ISO, so unreadable text gives an optional
// that holds an invalid QDate rather than nullopt.
std::optional<QDate> date(const char *text)
{
    if (!*text)
        return std::nullopt;
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

// Four projects that order differently in every column. "éclair" and "Zebra" check the locale
// order (accents and case do not push a name to the end); "blocked" is a status from a newer version.
QList<ProjectSortEntry> sampleProjects()
{
    // The fields are id, name, status, flow count and due date; flow counts 0, 1, 3, 3 and 7 and
    // the two missing due dates make ties for the flows and due sorts.
    return {
        { "a", "Zebra", ProjectStatus::Paused, 3, date("2025-05-01") },
        { "b", "éclair", ProjectStatus::fromText("blocked"), 0, std::nullopt },
        { "c", "apple", ProjectStatus::Archived, 7, date("2025-01-10") },
        { "d", "Mango", ProjectStatus::Completed, 1, date("2025-03-02") },
        { "e", "banana", ProjectStatus::Active, 3, std::nullopt },
    };
}

// Joins the one-letter ids so a whole order compares as a single string such as cebda.
QString idsOf(const QList<ProjectSortEntry> &entries)
{
    QString ids;
    for (const auto &entry : entries)
        ids += entry.id;
    return ids;
}

} // namespace

// Table-driven checks of the pure project rules: each _data function builds rows that the test of
// the same name fetches.
class tst_projectrules : public QObject {
    Q_OBJECT

private slots:
    void sorting_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QString>("order");
        // Ties keep the previous (sample) order in both directions: "a" before "e" on flows.
        QTest::newRow("name asc") << int(ProjectSortKey::ByName) << false << "cebda";
        // In name order éclair falls between banana and Mango, and Zebra's capital letter does not
        // push it ahead of the lower-case names.
        QTest::newRow("name desc") << int(ProjectSortKey::ByName) << true << "adbec";
        // Ascending status runs active, paused, completed, archived, with the unknown blocked
        // counted as active, so b comes before e by sample order.
        QTest::newRow("status asc, unknown as active") << int(ProjectSortKey::ByStatus) << false << "beadc";
        QTest::newRow("status desc") << int(ProjectSortKey::ByStatus) << true << "cdabe";
        QTest::newRow("flows asc") << int(ProjectSortKey::ByFlows) << false << "bdaec";
        QTest::newRow("flows desc") << int(ProjectSortKey::ByFlows) << true << "caedb";
        // Undated projects sit last ascending and first descending, and b and e keep their sample
        // order both ways.
        QTest::newRow("due asc, none last") << int(ProjectSortKey::ByDue) << false << "cdabe";
        QTest::newRow("due desc, none first") << int(ProjectSortKey::ByDue) << true << "beadc";
    }
    void sorting()
    {
        QFETCH(int, key);
        QFETCH(bool, descending);
        QFETCH(QString, order);
        // A fixed English (United States) collator, so name order does not depend on the test
        // machine's locale.
        QCollator collator { QLocale(QLocale::English, QLocale::UnitedStates) };
        auto entries = sampleProjects();
        // The key column's int is cast back to ProjectSortKey and paired with the descending flag.
        sortProjects(entries, { ProjectSortKey(key), descending }, collator);
        QCOMPARE(idsOf(entries), order);
    }

    // Header clicks: the initial sort, flipping the sorted column, switching to another ascending.
    void sortClicks()
    {
        // A default ProjectSort is by name and ascending.
        ProjectSort sort;
        QCOMPARE(sort, (ProjectSort { ProjectSortKey::ByName, false }));
        // Clicking the sorted column flips its direction; clicking another column starts that one
        // ascending, and two more clicks on it bring it back to ascending.
        sort = sort.clicked(ProjectSortKey::ByName);
        QCOMPARE(sort, (ProjectSort { ProjectSortKey::ByName, true }));
        sort = sort.clicked(ProjectSortKey::ByDue);
        QCOMPARE(sort, (ProjectSort { ProjectSortKey::ByDue, false }));
        sort = sort.clicked(ProjectSortKey::ByDue).clicked(ProjectSortKey::ByDue);
        QCOMPARE(sort, (ProjectSort { ProjectSortKey::ByDue, false }));
    }

    // Seen on 2025-06-15 at 10:00 local time.
    void dueTones_data()
    {
        // A past due date is overdue only for active projects and for statuses read as active;
        // completed or paused projects stay Soon however old the date.
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("tone");
        QTest::newRow("none") << ""
                              << "active" << int(DueTone::Muted);
        QTest::newRow("yesterday, active") << "2025-06-14"
                                           << "active" << int(DueTone::Overdue);
        QTest::newRow("yesterday, completed") << "2025-06-14"
                                              << "completed" << int(DueTone::Soon);
        QTest::newRow("last year, paused") << "2024-06-14"
                                           << "paused" << int(DueTone::Soon);
        QTest::newRow("yesterday, unknown status as active") << "2025-06-14"
                                                             << "blocked" << int(DueTone::Overdue);
        // A due date of today is Soon, not Overdue.
        QTest::newRow("today is not late") << "2025-06-15"
                                           << "active" << int(DueTone::Soon);
        // Midnight on 2025-06-22 is 6 days 14 hours from now and rounds to 7, the last day that is
        // still Soon.
        QTest::newRow("in 7 days") << "2025-06-22"
                                   << "active" << int(DueTone::Soon);
        // 7 days 14 hours rounds to 8.
        QTest::newRow("in 8 days") << "2025-06-23"
                                   << "active" << int(DueTone::Muted);
        QTest::newRow("across the year end") << "2026-01-02"
                                             << "active" << int(DueTone::Muted);
    }
    void dueTones()
    {
        QFETCH(QString, due);
        QFETCH(QString, status);
        QFETCH(int, tone);
        const QDateTime now(QDate(2025, 6, 15), QTime(10, 0));
        // Empty text passes nullopt to parseProjectDate; any other text is passed as given.
        const auto dueDate = parseProjectDate(due.isEmpty() ? std::nullopt : std::optional(due));
        QCOMPARE(int(dueTone(dueDate, ProjectStatus::fromText(status), now)), tone);
    }

    void dueLabels_data()
    {
        // A date in today's year drops the year and another year shows it; missing and unreadable
        // dates both give a dash.
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("label");
        QTest::newRow("none") << ""
                              << "—";
        QTest::newRow("this year") << "2025-03-05"
                                   << "Mar 5";
        QTest::newRow("next year") << "2026-01-02"
                                   << "Jan 2, 2026";
        QTest::newRow("not a date") << "soon"
                                    << "—";
    }
    void dueLabels()
    {
        QFETCH(QString, due);
        QFETCH(QString, label);
        const auto dueDate = parseProjectDate(due.isEmpty() ? std::nullopt : std::optional(due));
        QCOMPARE(dueLabel(dueDate, QDate(2025, 6, 15)), label);
    }

    // The range widens for dates outside the default span, by whole months and across year ends.
    void ranges_data()
    {
        // With no dates the range runs from the first of the month two months before today's month
        // to the first of the month seven months after it: June gives April 1 to January 1.
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("no dates") << "2025-06-15"
                                  << ""
                                  << ""
                                  << "2025-04-01"
                                  << "2026-01-01";
        QTest::newRow("dates inside") << "2025-06-15"
                                      << "2025-06-01"
                                      << "2025-09-30"
                                      << "2025-04-01"
                                      << "2026-01-01";
        // An earlier start moves the range start to the first of the month before the start's
        // month, so 2025-02-20 gives 2025-01-01.
        QTest::newRow("early start") << "2025-06-15"
                                     << "2025-02-20"
                                     << ""
                                     << "2025-01-01"
                                     << "2026-01-01";
        // A later due moves the end to the first of the second month after the due's month, so
        // March 2026 gives 2026-05-01.
        QTest::newRow("late due") << "2025-06-15"
                                  << ""
                                  << "2026-03-31"
                                  << "2025-04-01"
                                  << "2026-05-01";
        QTest::newRow("January: starts in November") << "2025-01-31"
                                                     << ""
                                                     << ""
                                                     << "2024-11-01"
                                                     << "2025-08-01";
        QTest::newRow("start in January: December before") << "2025-03-15"
                                                           << "2025-01-05"
                                                           << ""
                                                           << "2024-12-01"
                                                           << "2025-10-01";
        // Due 2025-11-15 gives 2026-01-01, the same as the default end, so nothing widens.
        QTest::newRow("due in November: January after") << "2025-06-15"
                                                        << ""
                                                        << "2025-11-15"
                                                        << "2025-04-01"
                                                        << "2026-01-01";
        QTest::newRow("due in December: February after") << "2025-06-15"
                                                         << ""
                                                         << "2025-12-15"
                                                         << "2025-04-01"
                                                         << "2026-02-01";
    }
    void ranges()
    {
        QFETCH(QString, today);
        QFETCH(QString, start);
        QFETCH(QString, due);
        QFETCH(QString, from);
        QFETCH(QString, to);
        // The start and due cells go through date(), so empty cells become missing dates.
        const TimelineDates dates { date(start.toLatin1().constData()), date(due.toLatin1().constData()) };
        const TimelineRange range = timelineRange(QDate::fromString(today, Qt::ISODate), { {}, dates });
        QCOMPARE(range.start.toString(Qt::ISODate), from);
        QCOMPARE(range.end.toString(Qt::ISODate), to);
    }

    // November 2024 to June 2025: cell widths are days × 4, labels carry the year, and the
    // current month is the one marked.
    void monthHeader()
    {
        // With no projects, the range for 2025-01-10 is 2024-11-01 to 2025-08-01, which is nine
        // months; November's 30 days give 120, December's and January's 31 give 124, February's 28
        // give 112, and each x is the sum of the widths before it.
        const TimelineRange range = timelineRange(QDate(2025, 1, 10), {});
        const auto months = timelineMonths(range, QDate(2025, 1, 10));
        QCOMPARE(months.size(), 9);
        QCOMPARE(months[0], (TimelineMonth { 0, 120, "Nov '24", false }));
        QCOMPARE(months[1], (TimelineMonth { 120, 124, "Dec '24", false }));
        QCOMPARE(months[2], (TimelineMonth { 244, 124, "Jan '25", true }));
        QCOMPARE(months[3], (TimelineMonth { 368, 112, "Feb '25", false }));
        // The last month ends exactly at the range width: 273 days × 4 = 1092.
        QCOMPARE(months.last().x + months.last().width, range.width());
        QCOMPARE(range.width(), range.days() * 4);
    }

    // The drawing keeps its minimum width even for a short range.
    void minimumWidth()
    {
        // January 2025 is 31 days, which is 124 px at 4 per day and below the 600 minimum.
        const TimelineRange range { QDate(2025, 1, 1), QDate(2025, 2, 1) };
        QCOMPARE(range.width(), 600);
    }

    void todayLine_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("scroll");
        // Range from 2025-04-01: 75 days to 2025-06-15.
        QTest::newRow("morning") << QDateTime(QDate(2025, 6, 15), QTime(9, 0)) << 300 << 120;
        // At 9:00, 0.375 of a day is added and 75.375 rounds to 75, so x = 75 × 4 = 300 and the
        // scroll is x minus 180, which is 120; at 18:00, 75.75 rounds to 76, giving 304 and a
        // scroll of 124.
        QTest::newRow("evening rounds up") << QDateTime(QDate(2025, 6, 15), QTime(18, 0)) << 304 << 124;
        // Two days in gives x = 8; 8 − 180 is negative, so the scroll clamps to 0.
        QTest::newRow("near the start: no negative scroll")
            << QDateTime(QDate(2025, 4, 3), QTime(0, 0)) << 8 << 0;
    }
    void todayLine()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, x);
        QFETCH(int, scroll);
        // The range is built directly, not through timelineRange, so x depends only on the time
        // since its start.
        const TimelineRange range { QDate(2025, 4, 1), QDate(2026, 1, 1) };
        QCOMPARE(todayLineX(range, now), x);
        QCOMPARE(initialScrollX(todayLineX(range, now)), scroll);
    }

    void bars_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("due");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("clippedStart");
        QTest::addColumn<bool>("clippedEnd");
        // Range 2025-04-01 .. 2026-01-01 (275 days, 1100 px).
        QTest::newRow("inside") << "2025-04-11"
                                << "2025-04-21" << true << 42 << 36 << false << false;
        // Inside: ten days from the range start is 40 px, and the bar is inset 2 px at each end,
        // giving x = 42 and a width of 40 − 4 = 36. One day would be 4 − 4 = 0 px, so it is raised
        // to the 6 px minimum.
        QTest::newRow("one day: minimum width") << "2025-04-11"
                                                << "2025-04-12" << true << 42 << 6 << false << false;
        // A bar needs a start, a due date and a due date after the start; otherwise nothing is
        // drawn.
        QTest::newRow("same day") << "2025-04-11"
                                  << "2025-04-11" << false << 0 << 0 << false << false;
        QTest::newRow("reversed") << "2025-04-21"
                                  << "2025-04-11" << false << 0 << 0 << false << false;
        QTest::newRow("no start") << ""
                                  << "2025-04-11" << false << 0 << 0 << false << false;
        QTest::newRow("no due") << "2025-04-11"
                                << "" << false << 0 << 0 << false << false;
        // A start before the range clips to x = 0 with no start inset: the 10 days to 2025-04-11
        // are 40 px, minus the 2 px end inset, which gives 38, and clippedStart is set.
        QTest::newRow("starts before") << "2025-03-22"
                                       << "2025-04-11" << true << 0 << 38 << true << false;
        // 2025-12-22 is 265 days in, so x = 1060 + 2 = 1062; the due date lies past the range end,
        // so the bar stops at 1100 with no end inset, giving a width of 38.
        QTest::newRow("ends after, across the year") << "2025-12-22"
                                                     << "2026-01-11" << true << 1062 << 38 << false << true;
    }
    void bars()
    {
        QFETCH(QString, start);
        QFETCH(QString, due);
        QFETCH(bool, drawn);
        const TimelineRange range { QDate(2025, 4, 1), QDate(2026, 1, 1) };
        const auto bar
            = timelineBar({ date(start.toLatin1().constData()), date(due.toLatin1().constData()) }, range);
        // Undrawn rows stop after the has_value check, so their x and width columns are never
        // fetched.
        QCOMPARE(bar.has_value(), drawn);
        if (!drawn)
            return;
        QFETCH(int, x);
        QFETCH(int, width);
        QFETCH(bool, clippedStart);
        QFETCH(bool, clippedEnd);
        QCOMPARE(bar->x, x);
        QCOMPARE(bar->width, width);
        // Every drawn bar sits at y = 15.
        QCOMPARE(bar->y, 15);
        QCOMPARE(bar->clippedStart, clippedStart);
        QCOMPARE(bar->clippedEnd, clippedEnd);
    }

    void barTexts()
    {
        // The label puts the percent before the name, drops it at 0 percent, and is empty when the
        // bar is too narrow: 64 px gets nothing, while 120 px fits.
        QCOMPARE(timelineBarLabel("Launch", 40, 120), "40%  ·  Launch");
        QCOMPARE(timelineBarLabel("Launch", 0, 120), "Launch");
        QCOMPARE(timelineBarLabel("Launch", 40, 64), QString());
        // 1 of 3 gives 33, and 0 of 0 gives 0 instead of dividing by zero.
        QCOMPARE(completedPercent(1, 3), 33);
        QCOMPARE(completedPercent(0, 0), 0);
        // A missing due date shows as a question mark on the tooltip's date line.
        QCOMPARE(timelineBarToolTip("Launch", { date("2025-04-11"), std::nullopt }, 0),
            "Launch\n2025-04-11 → ?\n0% complete");
    }

    // Rows by start date, undated last, ties in their given order.
    void rowOrder()
    {
        // Indices 2 and 4 share a start date and keep their order, and 1 follows; 0 has only a due
        // date and 3 has nothing, so both go last in their given order, since a due date alone
        // does not date a row.
        const QList<TimelineDates> projects { { std::nullopt, date("2025-01-01") },
            { date("2025-05-01"), {} }, { date("2025-02-01"), {} }, { std::nullopt, {} },
            { date("2025-02-01"), {} } };
        QCOMPARE(timelineRowOrder(projects), (QList<int> { 2, 4, 1, 0, 3 }));
    }

    void presets()
    {
        // areaColor looks up a key in the palette, and each preset's key has to come back
        // unchanged.
        const auto &presets = areaPresets();
        QCOMPARE(presets.size(), 12);
        for (const AreaPreset &preset : presets)
            QCOMPARE(
                model::areaColor(preset.color).key, preset.color); // every preset colour is in the palette
        // The name and description are trimmed, the id joins the workspace id and the given
        // number, and a new area has no members and is not a default.
        const model::Area area = newArea("ws-1", 1700000000123, "  Sales ", " Pipeline ", "amber");
        QCOMPARE(area.id, "area_ws-1_custom_1700000000123");
        QCOMPARE(area.workspaceId, "ws-1");
        QCOMPARE(area.name, "Sales");
        QCOMPARE(area.description, "Pipeline");
        QVERIFY(area.memberIds.isEmpty());
        QVERIFY(!area.isDefault);
    }

    void barColors_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("color");
        // Keys missing from the bar table, whether a named key such as teal or an unknown one, all
        // get the same fallback value.
        QTest::newRow("sky is drawn blue") << "sky"
                                           << "#4a6fa5";
        QTest::newRow("violet") << "violet"
                                << "#7a5a3a";
        QTest::newRow("teal is not in the bar table") << "teal"
                                                      << "#6b7280";
        QTest::newRow("unknown") << "plum"
                                 << "#6b7280";
    }
    void barColors()
    {
        QFETCH(QString, key);
        QFETCH(QString, color);
        QCOMPARE(timelineBarColor(key).name(), color);
    }

    void chips_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("more");
        // At most two areas are shown, in the order given, and the rest are counted in more.
        QTest::newRow("none") << QStringList {} << "" << 0;
        QTest::newRow("two") << QStringList { "a1", "a2" } << "a1a2" << 0;
        QTest::newRow("three: +1") << QStringList { "a1", "a2", "a3" } << "a1a2" << 1;
        QTest::newRow("four: +2") << QStringList { "a3", "a1", "a4", "a2" } << "a3a1" << 2;
        // Unknown ids are dropped before counting: of the five ids only a1, a2 and a3 exist, so a1
        // and a2 are shown and more is 1.
        QTest::newRow("unknown ids skipped")
            << QStringList { "gone", "a1", "gone2", "a2", "a3" } << "a1a2" << 1;
    }
    void chips()
    {
        QFETCH(QStringList, ids);
        QFETCH(QString, shown);
        QFETCH(int, more);
        QList<model::Area> areas;
        // Only a1 to a4 exist, and the chips depend on nothing but the ids.
        for (const char *id : { "a1", "a2", "a3", "a4" }) {
            model::Area area;
            area.id = QString::fromLatin1(id);
            areas.append(area);
        }
        const AreaChips chips = areaChips(ids, areas);
        QString shownIds;
        // The shown areas are joined by id so their order compares as one string.
        for (const auto &area : chips.shown)
            shownIds += area.id;
        QCOMPARE(shownIds, shown);
        QCOMPARE(chips.more, more);
    }

    // The project page's texts: the board line, the active count, the side panel's times (noon
    // UTC, the same calendar day in every time zone a test machine uses).
    void pageTexts_data()
    {
        // Each row computes its text in the data function, and the test only compares it; the rows
        // cover singular and plural, an empty text for zero active, and a dash for missing or
        // unreadable timestamps.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The arguments are the task count, then the flow count; zero takes the plural for both
        // words.
        QTest::newRow("one of each") << boardSummary(1, 1) << "1 task across 1 flow";
        QTest::newRow("none") << boardSummary(0, 0) << "0 tasks across 0 flows";
        QTest::newRow("many") << boardSummary(12, 3) << "12 tasks across 3 flows";
        QTest::newRow("nothing active") << activeText(0) << "";
        QTest::newRow("two active") << activeText(2) << "2 active";
        QTest::newRow("timestamp") << recordDateLabel("2025-03-05T12:00:00.000Z") << "5 Mar 2025";
        QTest::newRow("September, three letters") << recordDateLabel("2025-09-15T12:00:00Z") << "15 Sep 2025";
        QTest::newRow("missing") << recordDateLabel("") << "—";
        QTest::newRow("unreadable") << recordDateLabel("yesterday") << "—";
    }
    void pageTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }
};

// These rules need no window, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(tst_projectrules)
#include "tst_projectrules.moc"
