/*
 * Turns four outside inputs (whether sync is configured, whether the key is held, the run's phase
 * and its error text) into a display mode, a tooltip and whether a press opens the settings page.
 * Each setter ignores an unchanged value and otherwise emits `changed`. That is the only notify
 * signal, so every derived property is re-read. Entering the "done" phase raises a flag that a
 * single-shot timer clears after `doneShownMs`, so "done" shows only briefly. Moving to any other
 * phase first stops the timer.
 */
#include "frame/layout/SyncIndicator.h"

#include <QStringList>

namespace tw::frame {

SyncIndicator::SyncIndicator(QObject *parent)
    : QObject(parent)
{
    m_doneTimer.setSingleShot(true);
    m_doneTimer.setInterval(doneShownMs);
    // When the timer expires it only lowers the flag, so `mode` falls back to "" while the phase
    // itself stays "done".
    connect(&m_doneTimer, &QTimer::timeout, this, [this] {
        m_doneShown = false;
        emit changed();
    });
}

void SyncIndicator::setConfigured(bool value)
{
    if (value == m_configured)
        return;
    m_configured = value;
    emit changed();
}

void SyncIndicator::setKeyHeld(bool value)
{
    if (value == m_keyHeld)
        return;
    m_keyHeld = value;
    emit changed();
}

void SyncIndicator::setPhase(const QString &phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    // Setting the same phase again returns early, so a repeated "done" does not restart the timer.
    // Any other phase lowers the flag at once.
    m_doneShown = phase == QLatin1String("done");
    if (m_doneShown)
        m_doneTimer.start();
    else
        m_doneTimer.stop();
    emit changed();
}

void SyncIndicator::setErrorMessage(const QString &message)
{
    if (message == m_errorMessage)
        return;
    m_errorMessage = message;
    emit changed();
}

QString SyncIndicator::mode() const
{
    static const QStringList running { QStringLiteral("scanning"), QStringLiteral("uploading"),
        QStringLiteral("downloading"), QStringLiteral("finalising") };
    // The order sets priority. An unconfigured sync shows nothing, even on error. A missing key
    // shows "locked" whatever the phase. For example, configured, key held and phase "uploading"
    // give "syncing".
    if (!m_configured)
        return {};
    if (!m_keyHeld)
        return QStringLiteral("locked");
    if (running.contains(m_phase))
        return QStringLiteral("syncing");
    if (m_phase == QLatin1String("error"))
        return QStringLiteral("error");
    // Reached only for phases outside the running list and not "error", such as the initial
    // "idle", which gives "".
    if (m_doneShown)
        return QStringLiteral("done");
    return {};
}

QString SyncIndicator::tooltip() const
{
    const QString current = mode();
    if (current == QLatin1String("locked"))
        return QStringLiteral("Sync locked — click to unlock");
    if (current == QLatin1String("syncing"))
        return QStringLiteral("Syncing vault…");
    if (current == QLatin1String("error"))
        return QStringLiteral("Sync error — ")
            + (m_errorMessage.isEmpty() ? QStringLiteral("unknown") : m_errorMessage);
    if (current == QLatin1String("done"))
        return QStringLiteral("Vault synced");
    return {};
}

bool SyncIndicator::opensSettings() const
{
    const QString current = mode();
    // Only the two states the user can act on lead to settings.
    return current == QLatin1String("locked") || current == QLatin1String("error");
}

} // namespace tw::frame
