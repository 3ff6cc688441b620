#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

namespace tw::server {

// Counts failures per key (an account's e-mail, a client address) in a sliding window.
// A key with `maxFailures` failures inside the window is blocked until the oldest one leaves it.
class RateLimiter {
public:
    RateLimiter(int maxFailures, std::int64_t windowMs);

    // 0 when allowed, else the milliseconds until the next attempt is allowed.
    std::int64_t retryAfterMs(const std::string &key, std::int64_t now);
    void recordFailure(const std::string &key, std::int64_t now);
    void clear(const std::string &key);
    // Takes back one failure recorded at `at` (an attempt counted while it was being checked).
    void forgive(const std::string &key, std::int64_t at);

private:
    void prune(std::deque<std::int64_t> &failures, std::int64_t now) const;

    int m_maxFailures;
    std::int64_t m_windowMs;
    std::unordered_map<std::string, std::deque<std::int64_t>> m_failures;
};

} // namespace tw::server
