#pragma once

#include "api/Authenticator.h"
#include "api/WorkspaceAccess.h"

#include <optional>
#include <string>

namespace tw::server {

class Clock;
class WorkspaceStore;

// Workspaces, their members and invites. Who may do what is WorkspaceAccess's to say; on top of
// it, admins cannot touch owners and the last owner stays.
class WorkspacesApi {
public:
    WorkspacesApi(WorkspaceStore &storage, const Authenticator &auth, const WorkspaceAccess &access,
        const Clock &clock);
    void registerRoutes(Router &router);

private:
    HttpResponse list(const Caller &caller);
    HttpResponse create(const HttpRequest &request, const Caller &caller);
    HttpResponse join(const HttpRequest &request, const Caller &caller);
    HttpResponse get(const HttpRequest &request, const Caller &caller);
    HttpResponse update(const HttpRequest &request, const Caller &caller);
    HttpResponse members(const HttpRequest &request, const Caller &caller);
    HttpResponse updateMember(const HttpRequest &request, const Caller &caller);
    HttpResponse removeMember(const HttpRequest &request, const Caller &caller);
    HttpResponse createInvite(const HttpRequest &request, const Caller &caller);
    HttpResponse listInvites(const HttpRequest &request, const Caller &caller);
    HttpResponse revokeInvite(const HttpRequest &request, const Caller &caller);

    // The workspace named in the path.
    static std::string workspaceId(const HttpRequest &request);

    WorkspaceStore &m_storage;
    const Authenticator &m_auth;
    const WorkspaceAccess &m_access;
    const Clock &m_clock;
};

} // namespace tw::server
