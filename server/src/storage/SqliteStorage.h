#pragma once

#include "storage/SqliteDatabase.h"
#include "storage/Storage.h"

namespace tw::server {

// Storage in one SQLite file (WAL) in the data folder.
class SqliteStorage final : public Storage {
public:
    // Opens or creates the database and applies missing migrations. Throws SqliteError.
    explicit SqliteStorage(const std::string &path);

    bool insertUser(const UserRecord &user) override;
    std::optional<UserRecord> userByEmail(const std::string &email) override;
    std::optional<UserRecord> userById(const std::string &id) override;
    void updateUserName(const std::string &id, const std::string &firstName, const std::string &lastName) override;

    void insertSession(const SessionRecord &session, const std::string &tokenHash) override;
    std::optional<SessionRecord> sessionByTokenHash(const std::string &tokenHash) override;
    std::optional<SessionRecord> sessionById(const std::string &id) override;
    void revokeSession(const std::string &id) override;

    void createWorkspace(const WorkspaceRecord &workspace, const std::string &ownerId) override;
    std::vector<WorkspaceRecord> workspacesOf(const std::string &userId) override;
    std::optional<WorkspaceRecord> workspace(const std::string &id) override;
    void updateWorkspace(const WorkspaceRecord &workspace) override;
    std::optional<std::string> memberRole(const std::string &workspaceId, const std::string &userId) override;
    std::vector<MemberRecord> members(const std::string &workspaceId) override;
    void setMemberRole(const std::string &workspaceId, const std::string &userId, const std::string &role) override;
    void removeMember(const std::string &workspaceId, const std::string &userId) override;
    int ownerCount(const std::string &workspaceId) override;

    void insertInvite(const InviteRecord &invite) override;
    std::vector<InviteRecord> pendingInvites(const std::string &workspaceId) override;
    std::optional<InviteRecord> inviteInWorkspace(const std::string &workspaceId, const std::string &idOrCode) override;
    std::optional<InviteRecord> inviteByCode(const std::string &code) override;
    void revokeInvite(const std::string &inviteId) override;
    bool redeemInvite(const InviteRecord &invite, const std::string &userId, std::int64_t now) override;

    void insertKey(const ProviderKeyRecord &key) override;
    std::vector<ProviderKeyRecord> keysOf(const std::string &userId) override;
    std::optional<ProviderKeyRecord> keyOf(const std::string &userId, const std::string &keyId) override;
    void deleteKey(const std::string &userId, const std::string &keyId) override;
    void setDefaultKey(const std::string &userId, const std::string &keyId, bool isDefault) override;
    void setKeyLabel(const std::string &userId, const std::string &keyId, const std::optional<std::string> &label) override;
    void setKeyStatus(const std::string &userId, const std::string &keyId, const std::string &status) override;

    SyncRecord syncStatus(const std::string &workspaceId) override;
    bool setupSync(const std::string &workspaceId, const std::string &salt, std::int64_t now) override;

private:
    SqliteDatabase m_db;
};

} // namespace tw::server
