#pragma once

#include "storage/KeyStore.h"
#include "storage/RoomStore.h"
#include "storage/SyncStore.h"
#include "storage/TaskStore.h"
#include "storage/UserStore.h"
#include "storage/WorkspaceStore.h"

namespace tw::server {

// Everything the API keeps, one store per aggregate: accounts and sessions, workspaces (with
// members and invites), provider keys, sync settings, agent tasks, room logs. Each API is handed only the
// stores it uses; a new aggregate (the sync file store) is a new store here, not more
// methods on an old one. SqliteStorage serves one machine; a PostgreSQL back end for a team that
// outgrows it implements the same stores. Calls are synchronous and made from the server's one
// event-loop thread.
class Storage {
public:
    virtual ~Storage() = default;

    virtual UserStore &users() = 0;
    virtual WorkspaceStore &workspaces() = 0;
    virtual KeyStore &keys() = 0;
    virtual SyncStore &sync() = 0;
    virtual TaskStore &tasks() = 0;
    virtual RoomStore &rooms() = 0;
};

} // namespace tw::server
