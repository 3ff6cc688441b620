#pragma once

#include "storage/Records.h"

#include <optional>
#include <string>
#include <vector>

namespace tw::server {

// Each workspace's sync settings: its salt and quota.
class SyncStore {
public:
    virtual ~SyncStore() = default;

    // Sync. setupSync stores the salt once; false when the workspace was set up before.
    virtual SyncRecord syncStatus(const std::string &workspaceId) = 0;
    virtual bool setupSync(const std::string &workspaceId, const std::string &salt, std::int64_t now) = 0;
};

} // namespace tw::server
