#pragma once

#include "api/Authenticator.h"
#include "http/Result.h"

#include <optional>
#include <string>

namespace tw::server {

class WorkspaceStore;

// What a caller may ask of a workspace. Each route names its action; the table of who may do
// what lives in WorkspaceAccess.cpp alone.
enum class WorkspaceAction {
    View, // read the workspace, its members, its sync status
    Edit, // rename it, change its description
    ChangeRoles, // change a member's role
    RemoveMembers, // remove someone else (anyone may leave)
    Invite, // create invites
    SeeInvites, // list pending invites
    RevokeInvites, // revoke an invite
    SetUpSync, // choose the workspace's sync salt
    WriteSync, // upload, replace or delete the workspace's encrypted copies
};

// The caller's place in one workspace.
struct Membership {
    std::string workspaceId;
    std::string role; // "owner", "admin", "member" or "viewer"
};

// The one workspace-access policy every workspace route calls. Someone who is not a member
// gets 404, the same answer as for a workspace that does not exist, so its existence does not
// leak; a member whose role may not do the action gets 403 naming who may.
class WorkspaceAccess {
public:
    explicit WorkspaceAccess(WorkspaceStore &storage);

    // Membership and permission at once.
    Result<Membership> require(
        const std::string &workspaceId, const Caller &caller, WorkspaceAction action) const;

    // The two halves, for routes that check the request body between them.
    Result<Membership> membership(const std::string &workspaceId, const Caller &caller) const;
    // The 403 for a role that may not do `action`; nothing when it may.
    static std::optional<HttpResponse> refusal(const Membership &membership, WorkspaceAction action);

    // Role order, highest first: owner 3, admin 2, member 1, viewer 0; -1 for anything else.
    static int roleRank(const std::string &role);

private:
    WorkspaceStore &m_storage;
};

} // namespace tw::server
