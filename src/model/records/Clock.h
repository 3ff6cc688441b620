#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace tw::model {

// The one source of "now" for ids, timestamps and "today". The application's context owns one
// and hands it to everything that needs the time; a test pins its own to a fixed instant.
// Read it on the UI thread: work handed to a worker gets the instant, never the clock.
class Clock {
public:
    Clock() = default;
    Clock(const Clock &) = delete;
    Clock &operator=(const Clock &) = delete;

    // Milliseconds since the epoch.
    qint64 nowMs() const;
    // ISO 8601 in UTC with milliseconds: "2026-01-02T03:04:05.678Z".
    QString nowIso() const { return isoFromMs(nowMs()); }
    // The local calendar date, YYYY-MM-DD.
    QString today() const { return todayDate().toString(Qt::ISODate); }
    QDate todayDate() const;

    // The ISO form of any instant, as nowIso() writes it.
    static QString isoFromMs(qint64 ms);

    // Holds this clock at `ms` until unpin(), so tests see fixed times.
    void pin(qint64 ms) { m_pinnedMs = ms; }
    void unpin() { m_pinnedMs.reset(); }
    bool isPinned() const { return m_pinnedMs.has_value(); }

private:
    std::optional<qint64> m_pinnedMs;
};

} // namespace tw::model
