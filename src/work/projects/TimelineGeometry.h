#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tw::projects {

// The timeline's fixed measures, in pixels.
namespace timeline {
inline constexpr int pixelsPerDay = 4;
inline constexpr int rowHeight = 52;
inline constexpr int headerHeight = 38;
inline constexpr int nameColumnWidth = 224;
inline constexpr int minimumWidth = 600;
inline constexpr int barHeight = 22;
inline constexpr int barInset = 2;
inline constexpr int minimumBarWidth = 6;
inline constexpr int todayScrollOffset = 180; // where the "Today" line stands after the first scroll
inline constexpr int minimumLabelledBarWidth = 64;
} // namespace timeline

// One project's dates as the timeline reads them.
struct TimelineDates {
    std::optional<QDate> start;
    std::optional<QDate> due;
};

// The span of days the timeline shows: whole months, `end` exclusive.
struct TimelineRange {
    QDate start; // the first day of a month
    QDate end; // the first day of the month after the last one shown

    int days() const { return int(start.daysTo(end)); }
    // The drawing's width: every day of the range, never narrower than the minimum.
    int width() const;
    // Where `date` falls, in pixels from the range's start.
    int xOf(const QDate &date) const { return int(start.daysTo(date)) * timeline::pixelsPerDay; }

    bool operator==(const TimelineRange &) const = default;
};

// From two months before `today`'s month to seven months after it, widened to one month before
// any project's start month and two months after any project's due month.
TimelineRange timelineRange(const QDate &today, const QList<TimelineDates> &projects);

// One cell of the month header.
struct TimelineMonth {
    int x = 0;
    int width = 0;
    QString label; // "Mar '25"
    bool current = false;

    bool operator==(const TimelineMonth &) const = default;
};
QList<TimelineMonth> timelineMonths(const TimelineRange &range, const QDate &today);

// The "Today" line: whole days (rounded) from the range's start to `now`, in pixels.
int todayLineX(const TimelineRange &range, const QDateTime &now);
// The first horizontal scroll, which puts the "Today" line a fixed distance from the left edge.
int initialScrollX(int todayX);

// A project's bar within its row; absent when the project has no drawable span.
struct TimelineBar {
    int x = 0;
    int width = 0;
    int y = 0; // from the row's top
    bool clippedStart = false; // the bar runs on before the range: drawn with "◀"
    bool clippedEnd = false; // ... after it: "▶"

    bool operator==(const TimelineBar &) const = default;
};

// The bar for `dates`: only with both dates and the due date after the start. It runs from the
// start day to the due day, clipped to the drawing, inset at each end that is not clipped, never
// narrower than the minimum, and centred in the row.
std::optional<TimelineBar> timelineBar(const TimelineDates &dates, const TimelineRange &range);

// The bar's label for a project `percent` complete: "40%  ·  Name", or the name alone at 0%.
// Empty when the bar is too narrow for text.
QString timelineBarLabel(const QString &name, int percent, int barWidth);
// The bar's tooltip: the name, the dates joined by " → " ("?" for a missing one), the share.
QString timelineBarToolTip(const QString &name, const TimelineDates &dates, int percent);
// Completed tasks over all tasks, as a whole percentage; 0 without tasks.
int completedPercent(int completed, int total);

// The timeline's row order: by start date, projects without one last; ties keep their order.
// Returns the indexes of `projects` in row order.
QList<int> timelineRowOrder(const QList<TimelineDates> &projects);

} // namespace tw::projects
