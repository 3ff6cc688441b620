#pragma once

#include "storage/Records.h"

#include <optional>
#include <string>
#include <vector>

namespace tw::server {

// Workspaces, their members and invites. Operations that must not interleave with others
// (redeemInvite, createWorkspace) are single transactions.
class WorkspaceStore {
public:
    virtual ~WorkspaceStore() = default;

    // Workspaces and members. createWorkspace also makes `ownerId` its owner.
    virtual void createWorkspace(const WorkspaceRecord &workspace, const std::string &ownerId) = 0;
    virtual std::vector<WorkspaceRecord> workspacesOf(const std::string &userId) = 0;
    virtual std::optional<WorkspaceRecord> workspace(const std::string &id) = 0;
    virtual void updateWorkspace(const WorkspaceRecord &workspace) = 0;
    virtual std::optional<std::string> memberRole(const std::string &workspaceId, const std::string &userId)
        = 0;
    virtual std::vector<MemberRecord> members(const std::string &workspaceId) = 0;
    virtual void setMemberRole(
        const std::string &workspaceId, const std::string &userId, const std::string &role)
        = 0;
    virtual void removeMember(const std::string &workspaceId, const std::string &userId) = 0;
    virtual int ownerCount(const std::string &workspaceId) = 0;

    // Invites. pendingInvites lists those neither revoked nor used up (expired ones included,
    // so people see them as expired).
    virtual void insertInvite(const InviteRecord &invite) = 0;
    virtual std::vector<InviteRecord> pendingInvites(const std::string &workspaceId) = 0;
    virtual std::optional<InviteRecord> inviteInWorkspace(
        const std::string &workspaceId, const std::string &idOrCode)
        = 0;
    virtual std::optional<InviteRecord> inviteByCode(const std::string &code) = 0;
    virtual void revokeInvite(const std::string &inviteId) = 0;
    // Counts one use (only while uses remain) and adds the member, in one transaction.
    // False when the invite ran out of uses in the meantime.
    virtual bool redeemInvite(const InviteRecord &invite, const std::string &userId, std::int64_t now) = 0;
};

} // namespace tw::server
