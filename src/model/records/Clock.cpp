#include "model/records/Clock.h"

#include <QDateTime>

#include <atomic>
#include <limits>

namespace tw::model {

namespace {
constexpr qint64 kUnpinned = std::numeric_limits<qint64>::min();
std::atomic<qint64> g_pinnedMs { kUnpinned };
} // namespace

qint64 Clock::nowMs()
{
    const qint64 pinned = g_pinnedMs.load(std::memory_order_relaxed);
    return pinned != kUnpinned ? pinned : QDateTime::currentMSecsSinceEpoch();
}

QString Clock::nowIso()
{
    return isoFromMs(nowMs());
}

QString Clock::isoFromMs(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

QDate Clock::todayDate()
{
    return QDateTime::fromMSecsSinceEpoch(nowMs(), Qt::LocalTime).date();
}

QString Clock::today()
{
    return todayDate().toString(Qt::ISODate);
}

void Clock::pin(qint64 ms)
{
    g_pinnedMs.store(ms, std::memory_order_relaxed);
}

void Clock::unpin()
{
    g_pinnedMs.store(kUnpinned, std::memory_order_relaxed);
}

bool Clock::isPinned()
{
    return g_pinnedMs.load(std::memory_order_relaxed) != kUnpinned;
}

} // namespace tw::model
