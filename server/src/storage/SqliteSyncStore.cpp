#include "SqliteSyncStore.h"

#include "storage/SqliteRows.h"

namespace tw::server {

using namespace rows;

SyncRecord SqliteSyncStore::syncStatus(const std::string &workspaceId)
{
    auto &st
        = m_db.prepare("SELECT salt, enabled, storage_used, storage_limit, last_sync_at FROM sync_settings "
                       "WHERE workspace_id = ?");
    st.bind(1, workspaceId);
    return one<SyncRecord>(st, [](const Statement &s) {
        return SyncRecord { true, s.integer(1) != 0, s.text(0), s.integer(2), s.integer(3),
            s.optionalInteger(4) };
    }).value_or(SyncRecord {});
}

bool SqliteSyncStore::setupSync(const std::string &workspaceId, const std::string &salt, std::int64_t now)
{
    m_db.prepare("INSERT OR IGNORE INTO sync_settings (workspace_id, salt, enabled, created_at) VALUES (?, "
                 "?, 1, ?)")
        .bind(1, workspaceId)
        .bind(2, salt)
        .bind(3, now)
        .run();
    return m_db.changes() == 1;
}

} // namespace tw::server
