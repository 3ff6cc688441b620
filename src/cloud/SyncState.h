#pragma once

#include "cloud/SyncProgress.h"
#include "cloud/SyncServerStatus.h"

#include <QObject>
#include <QString>

#include <optional>

namespace tw::cloud {

// The workspace's sync state: the server's status, merged field by field (a field the server
// left out keeps its value), whether the sync engine holds the key (the key itself stays inside
// the engine, never here), and the progress of its runs. In memory only, reset on every
// workspace switch.
class SyncState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool configured READ configured NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(bool keyHeld READ keyHeld NOTIFY changed)
public:
    static constexpr qint64 defaultStorageLimit = 5368709120; // 5 GiB

    using QObject::QObject;

    const QString &workspaceId() const { return m_workspaceId; }
    bool configured() const { return m_configured; }
    bool enabled() const { return m_enabled; }
    const std::optional<QString> &salt() const { return m_salt; }
    qint64 storageUsed() const { return m_storageUsed; }
    qint64 storageLimit() const { return m_storageLimit; }
    const std::optional<QString> &lastSyncAt() const { return m_lastSyncAt; }
    void setLastSyncAt(const QString &iso);

    // Set by the sync engine as it takes or drops the key.
    bool keyHeld() const { return m_keyHeld; }
    void setKeyHeld(bool held);
    const SyncProgress &status() const { return m_status; }
    void setStatus(const SyncProgress &status);

    // When the vault last changed on disk (milliseconds since the epoch; 0 for not since the
    // start): the vault watcher records it, the periodic sync starts a sync a while after it moves.
    qint64 lastVaultChangeMs() const { return m_lastVaultChangeMs; }
    void notifyVaultChange(qint64 nowMs);

    void setServerStatus(const cloud::SyncServerStatus &status);
    // Every field back to its initial value, for `workspaceId`.
    void resetForWorkspace(const QString &workspaceId);

signals:
    void changed();
    // After resetForWorkspace: the engine drops the key it held for the previous workspace.
    void workspaceReset();
    void vaultChanged();

private:
    QString m_workspaceId;
    bool m_configured = false;
    bool m_enabled = false;
    std::optional<QString> m_salt;
    qint64 m_storageUsed = 0;
    qint64 m_storageLimit = defaultStorageLimit;
    std::optional<QString> m_lastSyncAt;
    bool m_keyHeld = false;
    SyncProgress m_status;
    qint64 m_lastVaultChangeMs = 0;
};

} // namespace tw::cloud
