#pragma once

#include "model/records/Project.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace tw::projects {

// How the project list draws a due date.
enum class DueTone {
    Muted, // far enough away, or no date
    Soon, // at most a week away (or past, for a project that is no longer active)
    Overdue, // past and the project still active: drawn in the alert colour, bold
};

// The tone of `due` for a project in `status`, seen at `now` (local time). A due date is a whole
// day: it is overdue only once that day is over, so a project due today is "soon", not late. The
// days left are the difference from the start of the due day to now, rounded to whole days, so
// every earlier date also counts as soon.
DueTone dueTone(const std::optional<QDate> &due, model::ProjectStatus status, const QDateTime &now);

// "Mar 5" in US English, with ", 2024" when the year is not `today`'s; "—" without a date.
QString dueLabel(const std::optional<QDate> &due, const QDate &today);

} // namespace tw::projects
