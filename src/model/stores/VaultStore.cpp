/*
 * Mirrors two preferences, the vault path and the setup-complete flag, into fields at
 * construction, and writes them back on change. It also holds the current and pending note titles,
 * which live in memory only. Each setter emits its own signal and then `changed`, but only when
 * the value differs.
 */
#include "model/stores/VaultStore.h"

#include "host/Preferences.h"

namespace tw::stores {

namespace {
const QString kVaultPathKey = QStringLiteral("vault_path");
const QString kSetupCompleteKey = QStringLiteral("vault_setup_complete");
} // namespace

VaultStore::VaultStore(host::Preferences &preferences, QObject *parent)
    : StoreBase(parent)
    , m_preferences(preferences)
{
    // Without the key, m_vaultPath keeps its default.
    if (m_preferences.contains(kVaultPathKey))
        m_vaultPath = m_preferences.value(kVaultPathKey);
    // Only the exact text "true" counts as complete; a missing or other value does not.
    m_setupComplete = m_preferences.value(kSetupCompleteKey) == QLatin1String("true");
}

void VaultStore::setVaultPath(const QString &path)
{
    // The preference is written even when the path is unchanged; signals follow only a real
    // change.
    m_preferences.setValue(kVaultPathKey, path);
    if (m_vaultPath == path)
        return;
    m_vaultPath = path;
    emit vaultPathChanged();
    emit changed();
}

void VaultStore::completeSetup()
{
    // The flag is written on every call; signals fire only the first time.
    m_preferences.setValue(kSetupCompleteKey, QStringLiteral("true"));
    if (m_setupComplete)
        return;
    m_setupComplete = true;
    emit setupCompleteChanged();
    emit changed();
}

void VaultStore::setCurrentNoteTitle(const QString &title)
{
    if (m_currentNoteTitle == title)
        return;
    m_currentNoteTitle = title;
    emit currentNoteTitleChanged();
    emit changed();
}

void VaultStore::setPendingNoteTitle(const std::optional<QString> &title)
{
    if (m_pendingNoteTitle == title)
        return;
    m_pendingNoteTitle = title;
    emit pendingNoteTitleChanged();
    emit changed();
}

} // namespace tw::stores
