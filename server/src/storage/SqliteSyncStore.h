#pragma once

#include "storage/SyncStore.h"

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

private:
    SqliteDatabase &m_db;
};

} // namespace tw::server
