#pragma once

#include <QDateTime>
#include <QString>

namespace tw::docs {

// How long ago a document changed, as cards and the document's info panel show it: whole days
// since `isoTime` (rounded down) give "Today", "Yesterday", "{n}d ago" under a week, "{n}w ago"
// under 30 days, else the day and short month ("5 Mar"). A time that cannot be read gives "".
// A time after `now` (another machine's clock ahead of ours) counts as today.
QString relativeDay(const QString &isoTime, const QDateTime &now);

} // namespace tw::docs
