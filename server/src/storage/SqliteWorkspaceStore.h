/*
 * Declares the SQLite-backed workspace store. It covers workspaces, members and invites through
 * one reference to the shared database and holds no other state.
 */
#pragma once

#include "storage/WorkspaceStore.h"

namespace tw::server {

class SqliteDatabase;

// WorkspaceStore in the server's SQLite database.
class SqliteWorkspaceStore final : public WorkspaceStore {
public:
    // Holds the database by reference; the database must outlive this store.
    explicit SqliteWorkspaceStore(SqliteDatabase &db)
        : m_db(db)
    {
    }

    void createWorkspace(const WorkspaceRecord &workspace, const std::string &ownerId) override;
    std::vector<WorkspaceRecord> workspacesOf(const std::string &userId) override;
    std::optional<WorkspaceRecord> workspace(const std::string &id) override;
    void updateWorkspace(const WorkspaceRecord &workspace) override;
    std::optional<std::string> memberRole(const std::string &workspaceId, const std::string &userId) override;
    std::vector<MemberRecord> members(const std::string &workspaceId) override;
    void setMemberRole(
        const std::string &workspaceId, const std::string &userId, const std::string &role) override;
    void removeMember(const std::string &workspaceId, const std::string &userId) override;
    int ownerCount(const std::string &workspaceId) override;

    void insertInvite(const InviteRecord &invite) override;
    std::vector<InviteRecord> pendingInvites(const std::string &workspaceId) override;
    std::optional<InviteRecord> inviteInWorkspace(
        const std::string &workspaceId, const std::string &idOrCode) override;
    std::optional<InviteRecord> inviteByCode(const std::string &code) override;
    void revokeInvite(const std::string &inviteId) override;
    bool redeemInvite(const InviteRecord &invite, const std::string &userId, std::int64_t now) override;

private:
    // Not owned; the other stores can use the same database object.
    SqliteDatabase &m_db;
};

} // namespace tw::server
