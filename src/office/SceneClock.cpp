/*
 * One precise timer, every 16 ms by default, recomputes ms as m_base plus the time m_since has
 * measured. setMs and resuming both rebase m_base and restart m_since, so readings carry on from
 * the value set or held.
 */
#include "office/SceneClock.h"

namespace tw::office {

SceneClock::SceneClock(QObject *parent)
    : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, &SceneClock::tick);
    m_since.start();
    m_timer.start();
}

void SceneClock::setMs(double ms)
{
    m_base = ms;
    // Rebased even when the value is unchanged, so a running clock counts on from this moment.
    m_since.restart();
    if (m_ms == ms)
        return;
    m_ms = ms;
    emit ticked();
}

void SceneClock::setPaused(bool paused)
{
    if (m_paused == paused)
        return;
    m_paused = paused;
    if (paused) {
        m_timer.stop();
    } else {
        // Resumes from the held reading, so the time spent paused is not added.
        m_base = m_ms;
        m_since.restart();
        m_timer.start();
    }
    emit pausedChanged();
}

void SceneClock::setIntervalMs(int ms)
{
    if (m_timer.interval() == ms)
        return;
    m_timer.setInterval(ms);
    emit pausedChanged();
}

void SceneClock::tick()
{
    m_ms = m_base + double(m_since.nsecsElapsed()) / 1e6;
    emit ticked();
}

} // namespace tw::office
