/*
 * Reads wall-clock time plus the development offset, and formats millisecond timestamps as UTC ISO
 * text.
 */
#include "Clock.h"

#include <QDateTime>

namespace tw::server {

std::int64_t Clock::nowMs() const
{
    return QDateTime::currentMSecsSinceEpoch() + m_offsetMs;
}

QString Clock::isoFromMs(std::int64_t ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

} // namespace tw::server
