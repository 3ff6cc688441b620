/*
 * Turns the sync state and the sync engine into the texts, flags and face of the settings page's
 * sync panel, and passes the panel's actions to the engine. Each property is read fresh from
 * SyncState, the engine or the two supplied functions, so one changed signal, relayed from
 * SyncState::changed, covers them all. The panel's own state is only the working flag and the
 * error line. enable and unlock set working while the engine derives a key, and passphraseAccepted
 * fires when either succeeds.
 */
#include "SyncPanelModel.h"

#include "cloud/SyncState.h"
#include "cloud/sync/SyncEngine.h"

#include <QDateTime>
#include <QLocale>

namespace tw::cloud::settings {

// m_status captures the state by reference and reads its status at call time, so statusKind,
// statusText and syncing always see the current progress.
SyncPanelModel::SyncPanelModel(sync::SyncEngine &engine, SyncState &state,
    std::function<QString()> workspaceName, std::function<bool()> vaultOpen, QObject *parent)
    : QObject(parent)
    , m_status([&state]() -> const SyncProgress & { return state.status(); })
    , m_engine(engine)
    , m_state(state)
    , m_workspaceName(std::move(workspaceName))
    , m_vaultOpen(std::move(vaultOpen))
{
    // Every change in the sync state re-announces all of the panel's properties.
    connect(&m_state, &SyncState::changed, this, &SyncPanelModel::changed);
}

QString SyncPanelModel::mode() const
{
    // A held key comes first: the panel shows active whatever the configured flag says.
    if (m_state.keyHeld())
        return QStringLiteral("active");
    return m_state.configured() ? QStringLiteral("unlock") : QStringLiteral("enable");
}

QString SyncPanelModel::enableHint() const
{
    return QStringLiteral(
        "Save this passphrase somewhere safe — it cannot be recovered. Anyone with access to "
        "%1 will need it to unlock the shared vault.")
        .arg(workspaceName());
}

QString SyncPanelModel::enableButtonText() const
{
    return m_working ? QStringLiteral("Setting up…") : QStringLiteral("Enable Vault Sync");
}

QString SyncPanelModel::unlockButtonText() const
{
    return m_working ? QStringLiteral("Unlocking…") : QStringLiteral("Unlock");
}

QString SyncPanelModel::sizeText(qint64 bytes)
{
    constexpr double kib = 1024.0;
    // Each unit applies below the next threshold: 1023 bytes stays "1023 B", 1536 bytes is "1.5
    // KB", and 5 GiB is "5.00 GB" with two decimals.
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg(double(bytes) / kib, 0, 'f', 1);
    if (bytes < 1024LL * 1024 * 1024)
        return QStringLiteral("%1 MB").arg(double(bytes) / (kib * kib), 0, 'f', 1);
    return QStringLiteral("%1 GB").arg(double(bytes) / (kib * kib * kib), 0, 'f', 2);
}

QString SyncPanelModel::storageText() const
{
    return sizeText(m_state.storageUsed()) + QStringLiteral(" / ") + sizeText(m_state.storageLimit());
}

qreal SyncPanelModel::storageFraction() const
{
    // A zero or negative limit shows a full bar.
    if (m_state.storageLimit() <= 0)
        return 1.0;
    // Clamped to 0..1, so usage above the limit still draws a full bar; 256 MB of 1 GB gives 0.25.
    return qBound(0.0, double(m_state.storageUsed()) / double(m_state.storageLimit()), 1.0);
}

QString SyncPanelModel::lastSyncedText() const
{
    if (!m_state.lastSyncAt())
        return {};
    // The stored time is ISO-8601 with milliseconds; an unparsable value shows no line rather than
    // a wrong date.
    const QDateTime at = QDateTime::fromString(*m_state.lastSyncAt(), Qt::ISODateWithMs);
    if (!at.isValid())
        return {};
    return QLocale().toString(at.toLocalTime(), QLocale::ShortFormat);
}

QString SyncPanelModel::statusKind() const
{
    // "idle" hides the status line, "error" and "done" pass through, and every other phase counts
    // as busy.
    const QString &phase = m_status().phase;
    if (phase == QLatin1String("idle"))
        return {};
    if (phase == QLatin1String("error") || phase == QLatin1String("done"))
        return phase;
    return QStringLiteral("busy");
}

QString SyncPanelModel::statusText(const SyncProgress &progress)
{
    const QString &phase = progress.phase;
    if (phase == QLatin1String("scanning"))
        return QStringLiteral("Scanning vault…");
    if (phase == QLatin1String("uploading"))
        return QStringLiteral("Uploading %1/%2").arg(progress.done + 1).arg(progress.total);
    if (phase == QLatin1String("downloading"))
        return QStringLiteral("Downloading %1/%2").arg(progress.done + 1).arg(progress.total);
    if (phase == QLatin1String("finalising"))
        return QStringLiteral("Finalising…");
    if (phase == QLatin1String("done")) {
        QString text
            = QStringLiteral("Done — ↑%1 ↓%2").arg(progress.uploadedCount).arg(progress.downloadedCount);
        // A file changed on two sides: both copies are kept, and the user is told where.
        if (progress.conflicts == 1)
            text += QStringLiteral(" · 1 conflict kept as a copy");
        else if (progress.conflicts > 1)
            text += QStringLiteral(" · %1 conflicts kept as copies").arg(progress.conflicts);
        return text;
    }
    if (phase == QLatin1String("error"))
        return QStringLiteral("Error: %1").arg(progress.message);
    // "idle" and any unknown phase give no text.
    return {};
}

bool SyncPanelModel::syncing() const
{
    return m_status().active();
}

bool SyncPanelModel::canSyncNow() const
{
    // Both the reported status and the engine's own running flag must be idle, so a run that has
    // started but has not yet reported progress still disables the button.
    return !syncing() && !m_engine.running() && m_vaultOpen() && m_engine.keyHeld();
}

QString SyncPanelModel::syncButtonText() const
{
    return syncing() ? QStringLiteral("Syncing…") : QStringLiteral("Sync Now");
}

bool SyncPanelModel::canEnable(const QString &passphrase, const QString &confirmation) const
{
    return !m_working && !passphrase.trimmed().isEmpty() && !confirmation.trimmed().isEmpty();
}

void SyncPanelModel::enable(const QString &passphrase, const QString &confirmation)
{
    // A blank field, or a setup already in progress, does nothing and shows no error.
    if (!canEnable(passphrase, confirmation))
        return;
    const QString trimmed = passphrase.trimmed();
    // Length is checked before the match, on the trimmed text: "  abc1234  " is 7 characters and
    // fails here even when the confirmation is identical.
    if (trimmed.size() < 8) {
        setError(QStringLiteral("Passphrase must be at least 8 characters."));
        return;
    }
    if (trimmed != confirmation.trimmed()) {
        setError(QStringLiteral("Passphrases do not match."));
        return;
    }
    setError({});
    setWorking(true);
    // The engine's failure text is not shown; any non-empty failure becomes the generic setup
    // message.
    m_engine.enable(trimmed, [this](const QString &failure) {
        setWorking(false);
        if (!failure.isEmpty()) {
            setError(QStringLiteral("Setup failed — please try again."));
            return;
        }
        emit passphraseAccepted();
    });
}

bool SyncPanelModel::canUnlock(const QString &passphrase) const
{
    return !m_working && !passphrase.trimmed().isEmpty();
}

void SyncPanelModel::unlock(const QString &passphrase)
{
    if (!canUnlock(passphrase))
        return;
    setError({});
    setWorking(true);
    // The engine reports false only when no salt is known, derivation fails or the workspace
    // changed meanwhile; a wrong passphrase still derives a key, so it is not caught here.
    m_engine.unlock(passphrase.trimmed(), [this](bool ok) {
        setWorking(false);
        if (!ok) {
            setError(QStringLiteral("Key derivation failed — unexpected error."));
            return;
        }
        emit passphraseAccepted();
    });
}

void SyncPanelModel::lock()
{
    m_engine.lock();
}

void SyncPanelModel::syncNow()
{
    if (!canSyncNow())
        return;
    // When fullSync starts a run it sets the engine's running flag at once, so announcing changed
    // lets canSyncNow turn false before any progress arrives.
    m_engine.fullSync();
    emit changed();
}

void SyncPanelModel::clearError()
{
    setError({});
}

void SyncPanelModel::setWorking(bool working)
{
    // Both setters emit only on a real change, so repeated clears such as clearError on each
    // keystroke cause no extra notifications.
    if (m_working == working)
        return;
    m_working = working;
    emit changed();
}

void SyncPanelModel::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    emit changed();
}

} // namespace tw::cloud::settings
