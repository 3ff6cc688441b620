#pragma once

#include "storage/Records.h"

#include <optional>
#include <string>
#include <vector>

namespace tw::server {

// Everything the API keeps. SqliteStorage serves one machine; a PostgreSQL back end for a team
// that outgrows it implements the same interface. Calls are synchronous and made from the
// server's one event-loop thread; operations that must not interleave with others
// (redeemInvite, createWorkspace) are single transactions.
class Storage {
public:
    virtual ~Storage() = default;

    // Users. insertUser fails (false) when the e-mail address is taken, in any letter case.
    virtual bool insertUser(const UserRecord &user) = 0;
    virtual std::optional<UserRecord> userByEmail(const std::string &email) = 0;
    virtual std::optional<UserRecord> userById(const std::string &id) = 0;
    virtual void updateUserName(const std::string &id, const std::string &firstName, const std::string &lastName) = 0;

    // Sessions, found by the SHA-256 of their secret token (the token itself is never stored).
    virtual void insertSession(const SessionRecord &session, const std::string &tokenHash) = 0;
    virtual std::optional<SessionRecord> sessionByTokenHash(const std::string &tokenHash) = 0;
    virtual std::optional<SessionRecord> sessionById(const std::string &id) = 0;
    virtual void revokeSession(const std::string &id) = 0;

    // Workspaces and members. createWorkspace also makes `ownerId` its owner.
    virtual void createWorkspace(const WorkspaceRecord &workspace, const std::string &ownerId) = 0;
    virtual std::vector<WorkspaceRecord> workspacesOf(const std::string &userId) = 0;
    virtual std::optional<WorkspaceRecord> workspace(const std::string &id) = 0;
    virtual void updateWorkspace(const WorkspaceRecord &workspace) = 0;
    virtual std::optional<std::string> memberRole(const std::string &workspaceId, const std::string &userId) = 0;
    virtual std::vector<MemberRecord> members(const std::string &workspaceId) = 0;
    virtual void setMemberRole(const std::string &workspaceId, const std::string &userId, const std::string &role) = 0;
    virtual void removeMember(const std::string &workspaceId, const std::string &userId) = 0;
    virtual int ownerCount(const std::string &workspaceId) = 0;

    // Invites. pendingInvites lists those neither revoked nor used up (expired ones included,
    // so people see them as expired).
    virtual void insertInvite(const InviteRecord &invite) = 0;
    virtual std::vector<InviteRecord> pendingInvites(const std::string &workspaceId) = 0;
    virtual std::optional<InviteRecord> inviteInWorkspace(const std::string &workspaceId, const std::string &idOrCode) = 0;
    virtual std::optional<InviteRecord> inviteByCode(const std::string &code) = 0;
    virtual void revokeInvite(const std::string &inviteId) = 0;
    // Counts one use (only while uses remain) and adds the member, in one transaction.
    // False when the invite ran out of uses in the meantime.
    virtual bool redeemInvite(const InviteRecord &invite, const std::string &userId, std::int64_t now) = 0;

    // Provider keys, always scoped to their owner.
    virtual void insertKey(const ProviderKeyRecord &key) = 0;
    virtual std::vector<ProviderKeyRecord> keysOf(const std::string &userId) = 0;
    virtual std::optional<ProviderKeyRecord> keyOf(const std::string &userId, const std::string &keyId) = 0;
    virtual void deleteKey(const std::string &userId, const std::string &keyId) = 0;
    // Makes `keyId` the default of its provider and every other key of that provider not.
    virtual void setDefaultKey(const std::string &userId, const std::string &keyId, bool isDefault) = 0;
    virtual void setKeyLabel(const std::string &userId, const std::string &keyId, const std::optional<std::string> &label) = 0;
    virtual void setKeyStatus(const std::string &userId, const std::string &keyId, const std::string &status) = 0;

    // Sync. setupSync stores the salt once; false when the workspace was set up before.
    virtual SyncRecord syncStatus(const std::string &workspaceId) = 0;
    virtual bool setupSync(const std::string &workspaceId, const std::string &salt, std::int64_t now) = 0;
};

} // namespace tw::server
