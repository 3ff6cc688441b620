/*
 * Computes the timeline's pixel geometry from project dates. timelineRange picks the whole months
 * shown, and timelineMonths, todayLineX and each project's bar are placed against it at four
 * pixels per day. Bars are clipped to the drawing and kept to a minimum width. Separate helpers
 * build bar labels, tooltips, completion percentages and the start-date row order.
 */
#include "work/projects/TimelineGeometry.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tw::projects {

namespace {

QDate firstOfMonth(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}

} // namespace

int TimelineRange::width() const
{
    // A nine-month range of about 275 days gives 1100 px; a range shorter than 150 days is held at
    // 600.
    return std::max(timeline::minimumWidth, days() * timeline::pixelsPerDay);
}

TimelineRange timelineRange(const QDate &today, const QList<TimelineDates> &projects)
{
    const QDate thisMonth = firstOfMonth(today);
    // With today in month M, the range starts at M−2 and ends before M+7, nine whole months,
    // before projects widen it.
    TimelineRange range { thisMonth.addMonths(-2), thisMonth.addMonths(7) };
    for (const TimelineDates &dates : projects) {
        if (dates.start)
            range.start = std::min(range.start, firstOfMonth(*dates.start).addMonths(-1));
        if (dates.due)
            range.end = std::max(range.end, firstOfMonth(*dates.due).addMonths(2));
    }
    return range;
}

QList<TimelineMonth> timelineMonths(const TimelineRange &range, const QDate &today)
{
    static const QLocale us(QLocale::English, QLocale::UnitedStates);
    QList<TimelineMonth> months;
    for (QDate month = range.start; month < range.end; month = month.addMonths(1)) {
        // The labels use US English short month names and a two-digit year, zero-padded, whatever
        // the system locale.
        const QString label = us.monthName(month.month(), QLocale::ShortFormat) + QStringLiteral(" '")
            + QString::number(month.year() % 100).rightJustified(2, QLatin1Char('0'));
        months.append({ range.xOf(month), month.daysInMonth() * timeline::pixelsPerDay, label,
            month.year() == today.year() && month.month() == today.month() });
    }
    return months;
}

int todayLineX(const TimelineRange &range, const QDateTime &now)
{
    // Measured from local midnight of the first day, so a time of day counts toward the rounding:
    // 40.6 days rounds to 41, giving 164 px.
    const qint64 ms = range.start.startOfDay().msecsTo(now);
    return int(std::lround(double(ms) / 86'400'000.0)) * timeline::pixelsPerDay;
}

int initialScrollX(int todayX)
{
    // Clamped at zero: a "Today" line at 164 px, nearer the left edge than the 180 px offset,
    // means no scroll.
    return std::max(0, todayX - timeline::todayScrollOffset);
}

std::optional<TimelineBar> timelineBar(const TimelineDates &dates, const TimelineRange &range)
{
    // A missing date, or a due date on or before the start, gives no bar.
    if (!dates.start || !dates.due || *dates.due <= *dates.start)
        return std::nullopt;
    const int width = range.width();
    const int rawStart = range.xOf(*dates.start);
    const int rawEnd = range.xOf(*dates.due);
    if (rawEnd <= 0 || rawStart >= width)
        return std::nullopt; // wholly outside the drawing; the range rules make this rare
    TimelineBar bar;
    bar.clippedStart = rawStart < 0;
    bar.clippedEnd = rawEnd > width;
    // Inset only at ends inside the drawing: with a start x of 40 and an end x of 200, the bar
    // spans 42 to 198, 156 px wide.
    int left = bar.clippedStart ? 0 : rawStart + timeline::barInset;
    int right = bar.clippedEnd ? width : rawEnd - timeline::barInset;
    // Short spans grow rightward to the minimum, so a two-day project still shows a 6 px bar.
    if (right - left < timeline::minimumBarWidth)
        right = left + timeline::minimumBarWidth;
    bar.x = left;
    bar.width = right - left;
    // Centred vertically: (52 − 22) / 2 = 15 px from the row's top.
    bar.y = (timeline::rowHeight - timeline::barHeight) / 2;
    return bar;
}

QString timelineBarLabel(const QString &name, int percent, int barWidth)
{
    // Bars of 64 px or less get no text at all.
    if (barWidth <= timeline::minimumLabelledBarWidth)
        return {};
    if (percent <= 0)
        return name;
    return QStringLiteral("%1%  ·  %2").arg(percent).arg(name);
}

QString timelineBarToolTip(const QString &name, const TimelineDates &dates, int percent)
{
    const auto text = [](const std::optional<QDate> &date) {
        return date ? date->toString(Qt::ISODate) : QStringLiteral("?");
    };
    return QStringLiteral("%1\n%2 → %3\n%4% complete")
        .arg(name, text(dates.start), text(dates.due))
        .arg(percent);
}

int completedPercent(int completed, int total)
{
    if (total <= 0)
        return 0;
    // Rounded to the nearest whole percent: 2 of 3 gives 67.
    return int(std::lround(100.0 * completed / total));
}

QList<int> timelineRowOrder(const QList<TimelineDates> &projects)
{
    QList<int> order(projects.size());
    std::iota(order.begin(), order.end(), 0);
    // The stable sort keeps the gathered order among equal starts and among projects without a
    // start, which sort after every dated one.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const auto &sa = projects[a].start;
        const auto &sb = projects[b].start;
        if (sa.has_value() != sb.has_value())
            return sa.has_value();
        return sa && *sa < *sb;
    });
    return order;
}

} // namespace tw::projects
