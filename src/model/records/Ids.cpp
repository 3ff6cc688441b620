/*
 * Builds prefixed, time-stamped ids by string concatenation, random UUIDs, and ULIDs that are
 * monotonic within a thread. A ULID is 48 bits of time followed by 80 random bits, packed five
 * bits per character.
 */
#include "model/records/Ids.h"

#include <QRandomGenerator>
#include <QUuid>

namespace tw::model::ids {

namespace {

QString stamped(const char *prefix, qint64 ms)
{
    return QLatin1String(prefix) + QString::number(ms);
}

QString indexed(const char *prefix, qint64 ms, int index)
{
    return stamped(prefix, ms) + QLatin1Char('-') + QString::number(index);
}

constexpr char kCrockford[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
// The low 80 bits set: the width of a ULID's random part.
constexpr unsigned __int128 kRandomMask = (static_cast<unsigned __int128>(1) << 80) - 1;

unsigned __int128 freshRandom80()
{
    quint32 words[3];
    // Three 32-bit words give 96 bits; the mask then clears the top 16.
    QRandomGenerator::system()->fillRange(words);
    unsigned __int128 r = words[0];
    r = (r << 32) | words[1];
    r = (r << 32) | words[2];
    return r & kRandomMask;
}

} // namespace

QString project(qint64 ms)
{
    return stamped("proj-", ms);
}

QString flowTemplate(qint64 ms)
{
    return stamped("tmpl-", ms);
}

QString templateTask(qint64 ms)
{
    return stamped("ttask-", ms);
}

QString templateTask(qint64 ms, int index)
{
    return indexed("ttask-", ms, index);
}

QString run(qint64 ms)
{
    return stamped("run-", ms);
}

QString task(qint64 ms)
{
    return stamped("task-", ms);
}

QString task(qint64 ms, int index)
{
    return indexed("task-", ms, index);
}

QString doc(qint64 ms)
{
    return stamped("doc-", ms);
}

QString customArea(const QString &workspaceId, qint64 ms)
{
    return QLatin1String("area_") + workspaceId + QLatin1String("_custom_") + QString::number(ms);
}

QString uuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString ulid(qint64 ms)
{
    // Per thread: the last time used and its random part, so that ULIDs made within one
    // millisecond (or while the clock stands still or steps back) increase by one.
    thread_local qint64 lastMs = -1;
    thread_local unsigned __int128 lastRandom = 0;

    // Negative times clamp to 0, and only the low 48 bits are kept, the width a ULID's time part
    // holds.
    const quint64 time = static_cast<quint64>(qMax<qint64>(ms, 0)) & ((quint64(1) << 48) - 1);
    unsigned __int128 random;
    // For the same or an earlier millisecond, the previous random part goes up by one and the
    // previous time is kept, so the new id sorts after the last one.
    if (lastMs >= 0 && static_cast<qint64>(time) <= lastMs && lastRandom < kRandomMask) {
        random = lastRandom + 1;
    } else {
        // A new millisecond, or an exhausted random part, starts from fresh randomness and records
        // this time.
        random = freshRandom80();
        lastMs = static_cast<qint64>(time);
    }
    lastRandom = random;
    // Encodes lastMs, not time, so after the clock steps back the ids keep the earlier, larger
    // time.
    const quint64 encodedTime = static_cast<quint64>(lastMs);

    QString out(26, Qt::Uninitialized);
    QChar *p = out.data();
    // Ten 5-bit groups, most significant first: bits 45 to 49 down to 0 to 4. Those 50 bits cover
    // the 48-bit time.
    for (int i = 9; i >= 0; --i)
        p[9 - i] = QLatin1Char(kCrockford[(encodedTime >> (5 * i)) & 31]);
    // Sixteen 5-bit groups cover the 80 random bits exactly.
    for (int i = 15; i >= 0; --i)
        p[10 + 15 - i] = QLatin1Char(kCrockford[static_cast<int>((random >> (5 * i)) & 31)]);
    return out;
}

} // namespace tw::model::ids
