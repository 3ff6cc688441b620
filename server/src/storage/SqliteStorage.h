#pragma once

#include "storage/SqliteDatabase.h"
#include "storage/SqliteKeyStore.h"
#include "storage/SqliteRoomStore.h"
#include "storage/SqliteSyncStore.h"
#include "storage/SqliteTaskStore.h"
#include "storage/SqliteUserStore.h"
#include "storage/SqliteWorkspaceStore.h"
#include "storage/Storage.h"

namespace tw::server {

// Storage in one SQLite file (WAL) in the data folder, every store on the same connection but the
// rooms', which has its own (see m_roomDb).
class SqliteStorage final : public Storage {
public:
    // Opens or creates the database and applies missing migrations. Throws SqliteError.
    explicit SqliteStorage(const std::string &path);

    UserStore &users() override { return m_users; }
    WorkspaceStore &workspaces() override { return m_workspaces; }
    KeyStore &keys() override { return m_keys; }
    SyncStore &sync() override { return m_sync; }
    TaskStore &tasks() override { return m_tasks; }
    RoomStore &rooms() override { return m_rooms; }

private:
    SqliteDatabase m_db;
    SqliteUserStore m_users { m_db };
    SqliteWorkspaceStore m_workspaces { m_db };
    SqliteKeyStore m_keys { m_db };
    SqliteSyncStore m_sync { m_db };
    SqliteTaskStore m_tasks { m_db };
    // Room logs take a write per turn of the event loop while people type. Their connection commits
    // with synchronous = NORMAL: a commit is in the WAL (so it survives the process being killed)
    // before the update is relayed, but not necessarily on the disk; after a power loss the
    // clients, which all keep the document, send back whatever the room lost when they rejoin.
    // FULL cost 5-50 ms of fsync per turn on a shared disk, which was most of the relay latency.
    SqliteDatabase m_roomDb;
    SqliteRoomStore m_rooms { m_roomDb };
};

} // namespace tw::server
