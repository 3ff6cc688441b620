#pragma once

#include "api/Authenticator.h"
#include "api/WorkspaceAccess.h"

namespace tw::server {

class Clock;
class SyncStore;

// Sync settings of a workspace: GET /api/sync/status?workspaceId= and POST /api/sync/setup.
// The encrypted files themselves are served elsewhere; this is the salt and the quota.
class SyncApi {
public:
    SyncApi(SyncStore &storage, const Authenticator &auth, const WorkspaceAccess &access, const Clock &clock);
    void registerRoutes(Router &router);

private:
    HttpResponse status(const HttpRequest &request, const Caller &caller);
    HttpResponse setup(const HttpRequest &request, const Caller &caller);

    SyncStore &m_storage;
    const Authenticator &m_auth;
    const WorkspaceAccess &m_access;
    const Clock &m_clock;
};

} // namespace tw::server
