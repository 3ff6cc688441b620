/*
 * Vault changes and the periodic sweep only set deadlines and call rearm(), while a new key or
 * window focus goes straight to attempt(). rearm() points the single-shot timer at the nearer
 * deadline, and poll() clears or advances whichever has passed. attempt() sets m_inFlight from the
 * start of a sync until its callback runs. m_lastSuccess moves only on success, so after a failed
 * sync the gap and focus checks still count from the last good one.
 */
#include "SyncScheduler.h"

#include <algorithm>

namespace tw::cloud::sync {

SyncScheduler::SyncScheduler(
    std::function<qint64()> now, std::function<bool()> ready, Sync sync, QObject *parent)
    : QObject(parent)
    , m_now(std::move(now))
    , m_ready(std::move(ready))
    , m_sync(std::move(sync))
{
    // Single-shot because rearm() restarts it with a fresh interval after every deadline change
    // and every poll.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SyncScheduler::poll);
}

void SyncScheduler::start(bool keyHeld)
{
    m_running = true;
    keyChanged(keyHeld);
}

void SyncScheduler::stop()
{
    m_running = false;
    m_keyHeld = false;
    m_changeAt.reset();
    m_sweepAt.reset();
    m_timer.stop();
}

void SyncScheduler::keyChanged(bool held)
{
    if (!m_running)
        return;
    m_keyHeld = held;
    if (!held) {
        m_changeAt.reset();
        m_sweepAt.reset();
        rearm();
        return;
    }
    // A new key restarts the sweep clock a full period from now, and also tries a sync at once.
    m_sweepAt = m_now() + kSweepMs;
    rearm();
    attempt();
}

void SyncScheduler::vaultChanged()
{
    if (!m_running || !m_keyHeld)
        return;
    // Each change replaces the deadline, so changes at 1000 and 3000 give one deadline at 8000.
    m_changeAt = m_now() + kChangeDelayMs;
    rearm();
}

void SyncScheduler::windowFocused()
{
    if (!m_running || !m_keyHeld)
        return;
    // With no success yet recorded, any focus event tries a sync.
    if (!m_lastSuccess || m_now() - *m_lastSuccess > kFocusAfterMs)
        attempt();
}

void SyncScheduler::poll()
{
    if (!m_running || !m_keyHeld)
        return;
    const qint64 now = m_now();
    bool due = false;
    if (m_changeAt && *m_changeAt <= now) {
        m_changeAt.reset();
        due = true;
    }
    if (m_sweepAt && *m_sweepAt <= now) {
        // The next sweep counts from now, not from the old deadline, so a late poll fires one
        // sweep, not a backlog.
        m_sweepAt = now + kSweepMs;
        due = true;
    }
    rearm();
    if (due)
        attempt();
}

void SyncScheduler::attempt()
{
    if (m_inFlight || !m_keyHeld || !m_ready())
        return;
    const qint64 now = m_now();
    if (m_lastSuccess && now - *m_lastSuccess < kMinimumGapMs)
        return;
    m_inFlight = true;
    m_sync([this](bool ok) {
        m_inFlight = false;
        if (ok)
            m_lastSuccess = m_now();
    });
}

void SyncScheduler::rearm()
{
    std::optional<qint64> next;
    for (const auto &deadline : { m_changeAt, m_sweepAt }) {
        if (deadline && (!next || *deadline < *next))
            next = deadline;
    }
    if (!next) {
        m_timer.stop();
        return;
    }
    // An overdue deadline gives 0 and fires on the next event loop pass. The upper clamp keeps the
    // int cast in range, e.g. a deadline 2000 ms past arms 0.
    m_timer.start(int(std::clamp<qint64>(*next - m_now(), 0, kSweepMs)));
}

} // namespace tw::cloud::sync
