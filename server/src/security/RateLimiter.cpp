/*
 * Keeps, per key, a deque of failure times, oldest first and capped at maxFailures entries;
 * retryAfterMs and recordFailure prune entries that have left the window before using the rest.
 */
#include "RateLimiter.h"

#include <algorithm>

namespace tw::server {

RateLimiter::RateLimiter(int maxFailures, std::int64_t windowMs)
    : m_maxFailures(maxFailures)
    , m_windowMs(windowMs)
{
}

void RateLimiter::prune(std::deque<std::int64_t> &failures, std::int64_t now) const
{
    // A failure exactly windowMs old counts as expired.
    while (!failures.empty() && failures.front() <= now - m_windowMs)
        failures.pop_front();
}

std::int64_t RateLimiter::retryAfterMs(const std::string &key, std::int64_t now)
{
    const auto it = m_failures.find(key);
    if (it == m_failures.end())
        return 0;
    prune(it->second, now);
    if (it->second.empty()) {
        m_failures.erase(it);
        return 0;
    }
    if (int(it->second.size()) < m_maxFailures)
        return 0;
    // Blocked until the oldest kept failure expires: with failures at 0, 10, 20, 30 and 40 ms,
    // maxFailures 5, a 60000 ms window and now 50, the wait is 0 + 60000 - 50 = 59950.
    return it->second.front() + m_windowMs - now;
}

void RateLimiter::recordFailure(const std::string &key, std::int64_t now)
{
    // Keep memory bounded under a flood of distinct keys: drop whatever has aged out.
    if (m_failures.size() > 10000) {
        for (auto it = m_failures.begin(); it != m_failures.end();) {
            prune(it->second, now);
            it = it->second.empty() ? m_failures.erase(it) : std::next(it);
        }
    }
    auto &failures = m_failures[key];
    failures.push_back(now);
    // Only the newest maxFailures times decide the wait, so older ones are dropped.
    while (int(failures.size()) > m_maxFailures)
        failures.pop_front();
}

void RateLimiter::clear(const std::string &key)
{
    m_failures.erase(key);
}

void RateLimiter::forgive(const std::string &key, std::int64_t at)
{
    const auto found = m_failures.find(key);
    if (found == m_failures.end())
        return;
    std::deque<std::int64_t> &failures = found->second;
    // Removes only the first entry with exactly that time.
    if (const auto it = std::find(failures.begin(), failures.end(), at); it != failures.end())
        failures.erase(it);
    if (failures.empty())
        m_failures.erase(found);
}

} // namespace tw::server
