/*
 * Reads the pinned instant when set, else the system clock.
 */
#include "model/records/Clock.h"

#include <QDateTime>

namespace tw::model {

qint64 Clock::nowMs() const
{
    return m_pinnedMs ? *m_pinnedMs : QDateTime::currentMSecsSinceEpoch();
}

QString Clock::isoFromMs(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

QDate Clock::todayDate() const
{
    // Uses local time, so this date can differ from the UTC date that nowIso() writes.
    return QDateTime::fromMSecsSinceEpoch(nowMs(), Qt::LocalTime).date();
}

} // namespace tw::model
