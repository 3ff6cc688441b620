/*
 * Turns an ISO timestamp into a short label by counting whole elapsed days against a now that the
 * caller supplies, so one clock drives every label.
 */
#include "docs/library/RelativeDay.h"

#include <QLocale>

namespace tw::docs {

QString relativeDay(const QString &isoTime, const QDateTime &now)
{
    const QDateTime time = QDateTime::fromString(isoTime, Qt::ISODateWithMs);
    if (!time.isValid())
        return {};
    constexpr qint64 dayMs = 24 * 60 * 60 * 1000;
    // Integer division rounds down. For example, 47 hours gives 1 ("Yesterday"), 20 days gives "2w
    // ago", and a negative span clamps to 0.
    const qint64 days = std::max<qint64>(0, time.msecsTo(now) / dayMs);
    if (days == 0)
        return QStringLiteral("Today");
    if (days == 1)
        return QStringLiteral("Yesterday");
    if (days < 7)
        return QStringLiteral("%1d ago").arg(days);
    if (days < 30)
        return QStringLiteral("%1w ago").arg(days / 7);
    // British English day and short month, in the reader's local calendar.
    static const QLocale british(QLocale::English, QLocale::UnitedKingdom);
    return british.toString(time.toLocalTime().date(), QStringLiteral("d MMM"));
}

} // namespace tw::docs
