#pragma once

#include "api/Authenticator.h"

#include <optional>
#include <string>

namespace tw::server {

class Clock;
class Storage;

// Workspaces, their members and invites. A workspace the caller is not a member of answers
// 404 like one that does not exist, so its existence does not leak. Owners and admins manage
// members and invites; admins cannot touch owners; the last owner stays.
class WorkspacesApi {
public:
    WorkspacesApi(Storage &storage, const Authenticator &auth, const Clock &clock);
    void registerRoutes(Router &router);

    // Role order, highest first: owner, admin, member, viewer. -1 for anything else.
    static int roleRank(const std::string &role);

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

    // The caller's role in the workspace named by the first path parameter, or nothing
    // (and `failure` set to 404) when they are not a member.
    std::optional<std::string> callerRole(const HttpRequest &request, const Caller &caller, HttpResponse *failure);

    Storage &m_storage;
    const Authenticator &m_auth;
    const Clock &m_clock;
};

} // namespace tw::server
