/*
 * Formats notification ages and the unread badge as short display strings.
 */
#include "frame/layout/AgeText.h"

namespace tw::frame {

QString ageText(const QDateTime &then, const QDateTime &now)
{
    if (!then.isValid() || !now.isValid())
        return QStringLiteral("just now");
    // secsTo is negative when `then` is after `now`, which falls into the "just now" branch.
    const qint64 seconds = then.secsTo(now);
    if (seconds < 60)
        return QStringLiteral("just now");
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return QStringLiteral("%1m ago").arg(minutes);
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return QStringLiteral("%1h ago").arg(hours);
    // Units are truncated: 47 hours gives 1 day, "yesterday"; 48 hours gives "2d ago".
    const qint64 days = hours / 24;
    if (days == 1)
        return QStringLiteral("yesterday");
    return QStringLiteral("%1d ago").arg(days);
}

QString badgeText(int unread)
{
    if (unread <= 0)
        return {};
    if (unread > 99)
        return QStringLiteral("99+");
    return QString::number(unread);
}

} // namespace tw::frame
