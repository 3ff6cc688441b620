#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

namespace tw::model {

// The one source of "now" for ids, timestamps and "today". Tests pin it to a fixed instant.
class Clock {
public:
    // Milliseconds since the epoch.
    static qint64 nowMs();
    // ISO 8601 in UTC with milliseconds: "2026-01-02T03:04:05.678Z".
    static QString nowIso();
    // The local calendar date, YYYY-MM-DD.
    static QString today();
    static QDate todayDate();

    // The ISO form of any instant, as nowIso() writes it.
    static QString isoFromMs(qint64 ms);

    // Freezes the clock at `ms` until unpin(); safe to call from any thread.
    static void pin(qint64 ms);
    static void unpin();
    static bool isPinned();
};

} // namespace tw::model
