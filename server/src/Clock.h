#pragma once

#include <QString>
#include <cstdint>

namespace tw::server {

// The server's single source of "now". Every expiry (tokens, sessions, invites, rate limits)
// reads it, so a development run can move time forward (see DevApi) without waiting.
class Clock {
public:
    // Milliseconds since the Unix epoch, including any development offset.
    std::int64_t nowMs() const;

    // How far a development run may move the clock ahead in all: far enough for any expiry
    // (a session lives 30 days, an invite up to a year), never near an overflow.
    static constexpr std::int64_t kMaxOffsetMs = 10LL * 366 * 24 * 3600 * 1000;

    // Moves the clock forward by `ms`. False, and no change, when `ms` is negative or would
    // take the clock more than kMaxOffsetMs ahead.
    bool advance(std::int64_t ms)
    {
        if (ms < 0 || ms > kMaxOffsetMs - m_offsetMs)
            return false;
        m_offsetMs += ms;
        return true;
    }
    std::int64_t offsetMs() const { return m_offsetMs; }

    // ISO 8601 UTC with milliseconds, e.g. "2025-01-31T09:30:00.000Z".
    static QString isoFromMs(std::int64_t ms);

private:
    std::int64_t m_offsetMs = 0;
};

} // namespace tw::server
