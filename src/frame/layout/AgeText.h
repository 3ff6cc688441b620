#pragma once

#include <QDateTime>
#include <QString>

namespace tw::frame {

// How long ago `then` was, as the notifications panel writes it: "just now" under a minute,
// "{m}m ago", "{h}h ago", "yesterday" at exactly one day, else "{d}d ago" (whole units, rounded
// down). Times in the future and unreadable times read "just now".
QString ageText(const QDateTime &then, const QDateTime &now);

// The unread badge: empty at 0 or below (no badge), the count up to 99, "99+" above.
QString badgeText(int unread);

} // namespace tw::frame
