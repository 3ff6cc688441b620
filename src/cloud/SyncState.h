#pragma once

#include "cloud/SyncServerStatus.h"

#include <QObject>
#include <QString>

#include <optional>

namespace tw::cloud {

// The workspace's sync state as far as start-up fills it: the server's status, merged field by
// field (a field the server left out keeps its value). The sync engine adds the rest.
class SyncState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool configured READ configured NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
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

    // When the vault last changed on disk (milliseconds since the epoch; 0 for not since the
    // start): the vault watcher records it, the periodic sync starts a sync a while after it moves.
    qint64 lastVaultChangeMs() const { return m_lastVaultChangeMs; }
    void notifyVaultChange(qint64 nowMs);

    void setServerStatus(const cloud::SyncServerStatus &status);
    // Every field back to its initial value, for `workspaceId`.
    void resetForWorkspace(const QString &workspaceId);

signals:
    void changed();
    void vaultChanged();

private:
    QString m_workspaceId;
    bool m_configured = false;
    bool m_enabled = false;
    std::optional<QString> m_salt;
    qint64 m_storageUsed = 0;
    qint64 m_storageLimit = defaultStorageLimit;
    std::optional<QString> m_lastSyncAt;
    qint64 m_lastVaultChangeMs = 0;
};

} // namespace tw::cloud
