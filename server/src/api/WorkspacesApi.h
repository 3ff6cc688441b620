#pragma once

#include "api/Authenticator.h"
#include "api/WorkspaceAccess.h"
#include "storage/Records.h"

#include <optional>
#include <string>

namespace tw::server {

class Clock;
class SmtpMailer;
class WorkspaceStore;

// Workspaces, their members and invites. Who may do what is WorkspaceAccess's to say; on top of
// it, admins cannot touch owners and the last owner stays. An invite with an address is mailed
// when the server has a relay; the invite stands whether or not the mail goes out.
class WorkspacesApi {
public:
    WorkspacesApi(WorkspaceStore &storage, const Authenticator &auth, const WorkspaceAccess &access,
        const Clock &clock, SmtpMailer &mailer);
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
    void createInvite(const HttpRequest &request, const Caller &caller, Reply reply);
    Result<InviteRecord> addInvite(const HttpRequest &request, const Caller &caller);
    HttpResponse listInvites(const HttpRequest &request, const Caller &caller);
    HttpResponse revokeInvite(const HttpRequest &request, const Caller &caller);

    // The workspace named in the path.
    static std::string workspaceId(const HttpRequest &request);

    WorkspaceStore &m_storage;
    const Authenticator &m_auth;
    const WorkspaceAccess &m_access;
    const Clock &m_clock;
    SmtpMailer &m_mailer;
};

} // namespace tw::server
