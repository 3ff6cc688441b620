#pragma once

#include "storage/Records.h"

#include <optional>
#include <string>
#include <vector>

namespace tw::server {

// Each workspace's sync settings (its salt) and the book of the encrypted copies kept for each
// sync scope: the size of every stored blob (for the quota) and the version of the scope's
// manifest (for conditional writes). The blobs' bytes are files beside the database.
class SyncStore {
public:
    virtual ~SyncStore() = default;

    // Sync. setupSync stores the salt once; false when the workspace was set up before.
    virtual SyncRecord syncStatus(const std::string &workspaceId) = 0;
    virtual bool setupSync(const std::string &workspaceId, const std::string &salt, std::int64_t now) = 0;

    // Bytes held for a scope ("workspace:<id>", "personal:<userId>"), manifest included.
    virtual std::int64_t scopeUsage(const std::string &scope) = 0;
    // The stored size of one blob, or nothing when the scope has none by that name.
    virtual std::optional<std::int64_t> blobSize(const std::string &scope, const std::string &name) = 0;
    virtual void recordBlob(
        const std::string &scope, const std::string &name, std::int64_t size, std::int64_t now)
        = 0;
    virtual void forgetBlob(const std::string &scope, const std::string &name) = 0;

    // The scope's manifest version: number 0 while it has none, then 1, 2... one per write,
    // with the time of that write (a database restored from a backup counts the same numbers
    // again, but not at the same times).
    struct ManifestVersion {
        std::int64_t number = 0;
        std::int64_t writtenAt = 0;
    };
    virtual ManifestVersion manifestVersion(const std::string &scope) = 0;
    // Records a manifest write and returns its new version. With `expected`, only when the
    // current version number is still that one (nothing otherwise: someone wrote in between).
    virtual std::optional<ManifestVersion> recordManifest(
        const std::string &scope, std::int64_t size, std::optional<std::int64_t> expected, std::int64_t now)
        = 0;
};

} // namespace tw::server
