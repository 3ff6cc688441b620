/*
 * Keeps per-workspace sync settings and an index of stored blobs with their sizes. Usage per scope
 * is summed from sync_blobs once, then kept in m_usage and moved by each size change. The manifest
 * is a row in the same table whose version column guards conditional writes.
 */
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
    // No settings row gives a default SyncRecord with configured false; a row always reads as
    // configured.
    return one<SyncRecord>(st, [](const Statement &s) {
        return SyncRecord { true, s.integer(1) != 0, s.text(0), s.integer(2), s.integer(3),
            s.optionalInteger(4) };
    }).value_or(SyncRecord {});
}

bool SqliteSyncStore::setupSync(const std::string &workspaceId, const std::string &salt, std::int64_t now)
{
    // INSERT OR IGNORE keeps the first salt if setup runs twice for a workspace.
    m_db.prepare("INSERT OR IGNORE INTO sync_settings (workspace_id, salt, enabled, created_at) VALUES (?, "
                 "?, 1, ?)")
        .bind(1, workspaceId)
        .bind(2, salt)
        .bind(3, now)
        .run();
    // changes() is 1 only when this call created the row, 0 when it already existed.
    return m_db.changes() == 1;
}

namespace {
// The manifest's row among a scope's blobs; file ids are hex, so the name cannot collide.
const std::string kManifest = "manifest";
}

std::int64_t SqliteSyncStore::scopeUsage(const std::string &scope)
{
    // Only the first query per scope reads the table; later calls return the cached total.
    if (const auto known = m_usage.find(scope); known != m_usage.end())
        return known->second;
    // COALESCE turns the NULL sum of a scope without blobs into 0.
    auto &st = m_db.prepare("SELECT COALESCE(SUM(size), 0) FROM sync_blobs WHERE scope = ?");
    st.bind(1, scope);
    const std::int64_t used
        = one<std::int64_t>(st, [](const Statement &s) { return s.integer(0); }).value_or(0);
    m_usage.emplace(scope, used);
    return used;
}

void SqliteSyncStore::adjustUsage(const std::string &scope, std::int64_t delta)
{
    // A scope not yet cached is skipped; its total is summed fresh when first asked for, already
    // including the change.
    if (const auto known = m_usage.find(scope); known != m_usage.end())
        known->second += delta;
}

std::optional<std::int64_t> SqliteSyncStore::blobSize(const std::string &scope, const std::string &name)
{
    auto &st = m_db.prepare("SELECT size FROM sync_blobs WHERE scope = ? AND name = ?");
    st.bind(1, scope).bind(2, name);
    return one<std::int64_t>(st, [](const Statement &s) { return s.integer(0); });
}

void SqliteSyncStore::recordBlob(
    const std::string &scope, const std::string &name, std::int64_t size, std::int64_t now)
{
    // The old size is read before the upsert so usage moves by the difference: a 100-byte blob
    // replaced by 250 bytes adds 150, a new one its whole size.
    const std::int64_t replaced = blobSize(scope, name).value_or(0);
    m_db.prepare(
            "INSERT INTO sync_blobs (scope, name, size, updated_at) VALUES (?, ?, ?, ?) "
            "ON CONFLICT (scope, name) DO UPDATE SET size = excluded.size, updated_at = excluded.updated_at")
        .bind(1, scope)
        .bind(2, name)
        .bind(3, size)
        .bind(4, now)
        .run();
    adjustUsage(scope, size - replaced);
}

void SqliteSyncStore::forgetBlob(const std::string &scope, const std::string &name)
{
    // A missing blob counts as 0 bytes, so usage does not change.
    const std::int64_t removed = blobSize(scope, name).value_or(0);
    m_db.prepare("DELETE FROM sync_blobs WHERE scope = ? AND name = ?").bind(1, scope).bind(2, name).run();
    adjustUsage(scope, -removed);
}

SyncStore::ManifestVersion SqliteSyncStore::manifestVersion(const std::string &scope)
{
    auto &st = m_db.prepare("SELECT version, updated_at FROM sync_blobs WHERE scope = ? AND name = ?");
    st.bind(1, scope).bind(2, kManifest);
    return one<ManifestVersion>(st, [](const Statement &s) {
        return ManifestVersion { s.integer(0), s.integer(1) };
    }).value_or(ManifestVersion {});
}

std::optional<SyncStore::ManifestVersion> SqliteSyncStore::recordManifest(
    const std::string &scope, std::int64_t size, std::optional<std::int64_t> expected, std::int64_t now)
{
    const std::int64_t replaced = blobSize(scope, kManifest).value_or(0);
    // BEGIN IMMEDIATE takes the write lock before the read, so no other connection can write
    // between the comparison and the update.
    const auto version = m_db.transaction([&]() -> std::optional<ManifestVersion> {
        const std::int64_t current = manifestVersion(scope).number;
        // No expected version means an unconditional write. Example: expected 3 with 3 stored
        // writes, stores 4 and returns it; with 4 stored nothing is written and nullopt comes
        // back.
        if (expected && *expected != current)
            return std::nullopt;
        // A new manifest row starts at version 1; an existing one gains 1.
        m_db.prepare("INSERT INTO sync_blobs (scope, name, size, updated_at, version) VALUES (?, ?, ?, ?, 1) "
                     "ON CONFLICT (scope, name) DO UPDATE SET size = excluded.size, "
                     "updated_at = excluded.updated_at, version = version + 1")
            .bind(1, scope)
            .bind(2, kManifest)
            .bind(3, size)
            .bind(4, now)
            .run();
        return ManifestVersion { current + 1, now };
    });
    // Usage changes only when the write went through.
    if (version)
        adjustUsage(scope, size - replaced);
    return version;
}

} // namespace tw::server
