/*
 * Holds the workspace's sync state in memory and emits changed after each update. setServerStatus
 * merges only the fields the server sent, while resetForWorkspace clears every field and emits
 * workspaceReset before changed. notifyVaultChange emits only vaultChanged.
 */
#include "SyncState.h"

namespace tw::cloud {

void SyncState::setServerStatus(const cloud::SyncServerStatus &status)
{
    // Each field is copied only when present, so a partial answer such as {"enabled": true} leaves
    // configured, salt and storage as they were.
    if (status.configured)
        m_configured = *status.configured;
    if (status.enabled)
        m_enabled = *status.enabled;
    if (status.salt)
        m_salt = status.salt;
    if (status.storageUsed)
        m_storageUsed = *status.storageUsed;
    if (status.storageLimit)
        m_storageLimit = *status.storageLimit;
    if (status.lastSyncAt)
        m_lastSyncAt = status.lastSyncAt;
    emit changed();
}

void SyncState::resetForWorkspace(const QString &workspaceId)
{
    m_workspaceId = workspaceId;
    m_configured = false;
    m_enabled = false;
    m_salt.reset();
    m_storageUsed = 0;
    m_storageLimit = defaultStorageLimit;
    m_lastSyncAt.reset();
    m_keyHeld = false;
    m_status = SyncProgress();
    m_lastVaultChangeMs = 0;
    emit workspaceReset();
    emit changed();
}

void SyncState::setLastSyncAt(const QString &iso)
{
    m_lastSyncAt = iso;
    emit changed();
}

void SyncState::setKeyHeld(bool held)
{
    // An unchanged value returns without emitting, here and in setStatus, so listeners hear
    // changed only on a real change.
    if (m_keyHeld == held)
        return;
    m_keyHeld = held;
    emit changed();
}

void SyncState::setStatus(const SyncProgress &status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit changed();
}

void SyncState::notifyVaultChange(qint64 nowMs)
{
    m_lastVaultChangeMs = nowMs;
    emit vaultChanged();
}

} // namespace tw::cloud
