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
    void advance(std::int64_t ms) { m_offsetMs += ms; }

    // ISO 8601 UTC with milliseconds, e.g. "2025-01-31T09:30:00.000Z".
    static QString isoFromMs(std::int64_t ms);

private:
    std::int64_t m_offsetMs = 0;
};

} // namespace tw::server
