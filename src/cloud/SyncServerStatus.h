#pragma once

#include "cloud/WireFormat.h"

#include <QString>

#include <optional>

namespace tw::cloud {

// A workspace's sync state on the server. Every field is optional because the sync state merges
// it field by field: a field the backend left out keeps its local value.
struct SyncServerStatus {
    std::optional<bool> configured;
    std::optional<bool> enabled;
    std::optional<QString> salt; // hex, for key derivation
    std::optional<qint64> storageUsed; // bytes
    std::optional<qint64> storageLimit; // bytes
    std::optional<QString> lastSyncAt;

    static SyncServerStatus fromJson(const Json &json);
};

// Which synchronised files a sync request is about: a workspace's shared vault or the user's
// personal files.
class SyncScope {
public:
    static SyncScope workspace(const QString &workspaceId) { return SyncScope(workspaceId); }
    static SyncScope personal() { return SyncScope(std::nullopt); }

    bool isPersonal() const { return !m_workspaceId; }
    // "scope=workspace&workspaceId={percent-encoded id}" or "scope=personal".
    QString query() const;

private:
    explicit SyncScope(std::optional<QString> workspaceId)
        : m_workspaceId(std::move(workspaceId))
    {
    }
    std::optional<QString> m_workspaceId;
};

} // namespace tw::cloud
