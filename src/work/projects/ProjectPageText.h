#pragma once

#include <QString>

namespace tw::projects {

// The board line of a project page: "{n} task{s} across {m} flow{s}".
QString boardSummary(int tasks, int flows);
// "{k} active" for tasks in progress or in review; "" when there are none.
QString activeText(int active);
// A record's timestamp as the side panel shows it: day, month abbreviation and year in British
// English ("5 Mar 2025") on the local calendar; "—" when missing or unreadable.
QString recordDateLabel(const QString &isoTimestamp);

} // namespace tw::projects
