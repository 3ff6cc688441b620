#pragma once

#include "storage/SyncStore.h"

#include <unordered_map>

namespace tw::server {

class SqliteDatabase;

// SyncStore in the server's SQLite database.
class SqliteSyncStore final : public SyncStore {
public:
    explicit SqliteSyncStore(SqliteDatabase &db)
        : m_db(db)
    {
    }

    SyncRecord syncStatus(const std::string &workspaceId) override;
    bool setupSync(const std::string &workspaceId, const std::string &salt, std::int64_t now) override;
    std::int64_t scopeUsage(const std::string &scope) override;
    std::optional<std::int64_t> blobSize(const std::string &scope, const std::string &name) override;
    void recordBlob(
        const std::string &scope, const std::string &name, std::int64_t size, std::int64_t now) override;
    void forgetBlob(const std::string &scope, const std::string &name) override;
    ManifestVersion manifestVersion(const std::string &scope) override;
    std::optional<ManifestVersion> recordManifest(const std::string &scope, std::int64_t size,
        std::optional<std::int64_t> expected, std::int64_t now) override;

private:
    // Keeps a scope's usage, once summed, in step with the writes this store makes.
    void adjustUsage(const std::string &scope, std::int64_t delta);

    SqliteDatabase &m_db;
    // Bytes stored per scope. Summing the scope's rows on every upload made a first sync of
    // n files cost n² row visits; this process is the database's only writer.
    std::unordered_map<std::string, std::int64_t> m_usage;
};

} // namespace tw::server
