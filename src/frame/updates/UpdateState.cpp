/*
 * Drives the update banner through the phases Idle, Available, Downloading, Ready and Error. A
 * single-shot timer delays the one automatic check, and that check's result can only move Idle to
 * Available. install checks again, then downloads and installs, updating the percentage from the
 * download events, and restarts on success. m_installing keeps a second press from starting
 * another run. Visible changes reach QML through the single changed signal, emitted by setPhase or
 * directly.
 */
#include "frame/updates/UpdateState.h"

#include <cmath>
#include <memory>

namespace tw::frame {

UpdateState::UpdateState(UpdateHost &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
    m_checkTimer.setSingleShot(true);
    m_checkTimer.setInterval(kCheckDelayMs);
    connect(&m_checkTimer, &QTimer::timeout, this, &UpdateState::checkNow);
}

bool UpdateState::bannerVisible() const
{
    return m_phase == Phase::Available || m_phase == Phase::Downloading || m_phase == Phase::Error;
}

QString UpdateState::bannerText() const
{
    switch (m_phase) {
    case Phase::Available:
        return QStringLiteral("Version %1 is available").arg(m_version);
    case Phase::Downloading:
        return QStringLiteral("Downloading update… %1%").arg(m_percent);
    case Phase::Error:
        return QStringLiteral("Update failed: %1").arg(m_message);
    case Phase::Idle:
    case Phase::Ready:
        break;
    }
    return {};
}

void UpdateState::layoutShown()
{
    // The guard is m_checkScheduled, not the timer's state, so later appearances never restart the
    // countdown, even after the check has run.
    if (m_checkScheduled)
        return;
    m_checkScheduled = true;
    m_checkTimer.start();
}

void UpdateState::checkNow()
{
    m_host.check().then(this, [this](const host::Result<std::optional<UpdateInfo>> &found) {
        // Failures and "nothing found" stay silent. A result arriving after the phase has left
        // Idle is dropped.
        if (!found || !found.value() || m_phase != Phase::Idle)
            return;
        m_version = found.value()->version;
        m_notes = found.value()->body;
        setPhase(Phase::Available);
    });
}

void UpdateState::install()
{
    if (m_phase != Phase::Available || m_installing)
        return;
    m_installing = true;
    // Checks again so that downloadAndInstall, which takes what the last check found, acts on a
    // fresh result.
    m_host.check().then(this, [this](const host::Result<std::optional<UpdateInfo>> &found) {
        if (!found) {
            m_installing = false;
            fail(found.error());
            return;
        }
        if (!found.value()) {
            m_installing = false; // withdrawn since the banner appeared: the offer stays
            return;
        }
        // The counters of this download; the events may come after this function returns.
        struct Counters {
            qint64 downloaded = 0;
            qint64 total = 0;
        };
        // Shared so the counters outlive this continuation, because the event lambdas may run
        // after it returns.
        auto counters = std::make_shared<Counters>();
        DownloadEvents events;
        events.started = [counters](std::optional<qint64> length) { counters->total = length.value_or(0); };
        events.progress = [this, counters](qint64 chunk) {
            counters->downloaded += chunk;
            // For example, a total of 2,000,000 with 500,000 downloaded gives 25. Without a
            // content length, the percentage stays 0.
            m_percent = counters->total > 0
                ? int(std::lround(double(counters->downloaded) / double(counters->total) * 100.0))
                : 0;
            setPhase(Phase::Downloading);
            // Once the phase is already Downloading, setPhase emits nothing, so the new percentage
            // needs its own signal.
            emit changed();
        };
        events.finished = [this] { setPhase(Phase::Ready); };
        m_host.downloadAndInstall(std::move(events)).then(this, [this](const host::Status &installed) {
            m_installing = false;
            if (!installed) {
                fail(installed.error());
                return;
            }
            // On success, restart ends the process, so only a failure comes back here.
            const host::Status restarted = m_host.restart();
            if (!restarted)
                fail(restarted.error());
        });
    });
}

void UpdateState::dismiss()
{
    if (m_phase == Phase::Available || m_phase == Phase::Error)
        setPhase(Phase::Idle);
}

void UpdateState::fail(const QString &message)
{
    // An empty error still gives the banner a message.
    m_message = message.isEmpty() ? QStringLiteral("Update failed") : message;
    setPhase(Phase::Error);
}

void UpdateState::setPhase(Phase phase)
{
    // Repeated calls with the same phase emit no signal.
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit changed();
}

} // namespace tw::frame
