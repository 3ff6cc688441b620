/*
 * Maps workspaces, their members and their invites onto three tables of the shared database.
 * Creation and invite redemption each run in one transaction so their paired writes commit
 * together. Redemption claims a use with a conditional UPDATE before adding the member. The
 * queries order ties by id so lists stay stable.
 */
#include "SqliteWorkspaceStore.h"

#include "storage/SqliteRows.h"

namespace tw::server {

using namespace rows;

void SqliteWorkspaceStore::createWorkspace(const WorkspaceRecord &workspace, const std::string &ownerId)
{
    // The workspace row and its owner membership commit together; the owner's joined_at is the
    // workspace's createdAt.
    m_db.transaction([&] {
        auto &st = m_db.prepare(
            "INSERT INTO workspaces (id, name, description, created_at, updated_at) VALUES (?, ?, ?, ?, ?)");
        st.bind(1, workspace.id).bind(2, workspace.name).bind(3, workspace.description);
        st.bind(4, workspace.createdAt).bind(5, workspace.updatedAt).run();
        m_db.prepare("INSERT INTO members (workspace_id, user_id, role, joined_at) VALUES (?, ?, 'owner', ?)")
            .bind(1, workspace.id)
            .bind(2, ownerId)
            .bind(3, workspace.createdAt)
            .run();
    });
}

std::vector<WorkspaceRecord> SqliteWorkspaceStore::workspacesOf(const std::string &userId)
{
    // Only workspaces joined through a members row appear; the alias w matches what the shared
    // column list in workspace() uses.
    auto &st = m_db.prepare(std::string("SELECT ") + kWorkspaceColumns
        + " FROM workspaces w JOIN members m ON m.workspace_id = w.id WHERE m.user_id = ? "
          "ORDER BY w.created_at, w.id");
    st.bind(1, userId);
    std::vector<WorkspaceRecord> rows;
    while (st.step())
        rows.push_back(readWorkspace(st));
    return rows;
}

std::optional<WorkspaceRecord> SqliteWorkspaceStore::workspace(const std::string &id)
{
    auto &st = m_db.prepare(std::string("SELECT ") + kWorkspaceColumns + " FROM workspaces w WHERE w.id = ?");
    st.bind(1, id);
    return one<WorkspaceRecord>(st, readWorkspace);
}

void SqliteWorkspaceStore::updateWorkspace(const WorkspaceRecord &workspace)
{
    m_db.prepare("UPDATE workspaces SET name = ?, description = ?, updated_at = ? WHERE id = ?")
        .bind(1, workspace.name)
        .bind(2, workspace.description)
        .bind(3, workspace.updatedAt)
        .bind(4, workspace.id)
        .run();
}

std::optional<std::string> SqliteWorkspaceStore::memberRole(
    const std::string &workspaceId, const std::string &userId)
{
    // Nothing when the user is not a member of that workspace.
    auto &st = m_db.prepare("SELECT role FROM members WHERE workspace_id = ? AND user_id = ?");
    st.bind(1, workspaceId).bind(2, userId);
    return one<std::string>(st, [](const Statement &s) { return s.text(0); });
}

std::vector<MemberRecord> SqliteWorkspaceStore::members(const std::string &workspaceId)
{
    // An inner join, so a member whose users row is missing is left out. Column order matches
    // MemberRecord's fields.
    auto &st = m_db.prepare("SELECT m.user_id, m.role, m.joined_at, u.first_name, u.last_name, u.email "
                            "FROM members m JOIN users u ON u.id = m.user_id WHERE m.workspace_id = ? "
                            "ORDER BY m.joined_at, m.user_id");
    st.bind(1, workspaceId);
    std::vector<MemberRecord> rows;
    while (st.step())
        rows.push_back(
            MemberRecord { st.text(0), st.text(1), st.integer(2), st.text(3), st.text(4), st.text(5) });
    return rows;
}

void SqliteWorkspaceStore::setMemberRole(
    const std::string &workspaceId, const std::string &userId, const std::string &role)
{
    // No owner check here; ownerCount is separate and this applies the change as given.
    m_db.prepare("UPDATE members SET role = ? WHERE workspace_id = ? AND user_id = ?")
        .bind(1, role)
        .bind(2, workspaceId)
        .bind(3, userId)
        .run();
}

void SqliteWorkspaceStore::removeMember(const std::string &workspaceId, const std::string &userId)
{
    m_db.prepare("DELETE FROM members WHERE workspace_id = ? AND user_id = ?")
        .bind(1, workspaceId)
        .bind(2, userId)
        .run();
}

int SqliteWorkspaceStore::ownerCount(const std::string &workspaceId)
{
    auto &st = m_db.prepare("SELECT COUNT(*) FROM members WHERE workspace_id = ? AND role = 'owner'");
    st.bind(1, workspaceId);
    // COUNT always yields a row; value_or(0) only covers a failed step.
    return one<int>(st, [](const Statement &s) { return int(s.integer(0)); }).value_or(0);
}

void SqliteWorkspaceStore::insertInvite(const InviteRecord &invite)
{
    // use_count and revoked start at 0, and maxUses is widened to int64 for binding.
    auto &st = m_db.prepare(
        "INSERT INTO invites (id, workspace_id, code, role, email, recipient_name, inviter_id, "
        "created_at, expires_at, max_uses, use_count, revoked) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)");
    st.bind(1, invite.id).bind(2, invite.workspaceId).bind(3, invite.code).bind(4, invite.role);
    st.bind(5, invite.email)
        .bind(6, invite.recipientName)
        .bind(7, invite.inviterId)
        .bind(8, invite.createdAt);
    st.bind(9, invite.expiresAt).bind(10, std::int64_t(invite.maxUses)).run();
}

std::vector<InviteRecord> SqliteWorkspaceStore::pendingInvites(const std::string &workspaceId)
{
    // Lists invites not revoked with uses left; expires_at is not tested in this filter.
    auto &st = m_db.prepare(std::string(kInviteSelect)
        + "WHERE i.workspace_id = ? AND i.revoked = 0 AND i.use_count < i.max_uses ORDER BY i.created_at "
          "DESC, i.id");
    st.bind(1, workspaceId);
    std::vector<InviteRecord> rows;
    while (st.step())
        rows.push_back(readInvite(st));
    return rows;
}

std::optional<InviteRecord> SqliteWorkspaceStore::inviteInWorkspace(
    const std::string &workspaceId, const std::string &idOrCode)
{
    // The same string is bound as id and as code, and the workspace condition keeps another
    // workspace's invite from matching.
    auto &st
        = m_db.prepare(std::string(kInviteSelect) + "WHERE i.workspace_id = ? AND (i.id = ? OR i.code = ?)");
    st.bind(1, workspaceId).bind(2, idOrCode).bind(3, idOrCode);
    return one<InviteRecord>(st, readInvite);
}

std::optional<InviteRecord> SqliteWorkspaceStore::inviteByCode(const std::string &code)
{
    // Searches every workspace and returns revoked or used-up invites too.
    auto &st = m_db.prepare(std::string(kInviteSelect) + "WHERE i.code = ?");
    st.bind(1, code);
    return one<InviteRecord>(st, readInvite);
}

void SqliteWorkspaceStore::revokeInvite(const std::string &inviteId)
{
    m_db.prepare("UPDATE invites SET revoked = 1 WHERE id = ?").bind(1, inviteId).run();
}

bool SqliteWorkspaceStore::redeemInvite(
    const InviteRecord &invite, const std::string &userId, std::int64_t now)
{
    return m_db.transaction([&] {
        // Re-checks revoked and use_count in the same UPDATE that takes a use. Example: with
        // max_uses 1, the first call moves use_count from 0 to 1 and the second matches no row and
        // returns false before any member is added.
        m_db.prepare("UPDATE invites SET use_count = use_count + 1 WHERE id = ? AND revoked = 0 "
                     "AND use_count < max_uses")
            .bind(1, invite.id)
            .run();
        if (m_db.changes() != 1)
            return false;
        // The workspace and role come from the passed record, not from a fresh read of the invite.
        m_db.prepare("INSERT INTO members (workspace_id, user_id, role, joined_at) VALUES (?, ?, ?, ?)")
            .bind(1, invite.workspaceId)
            .bind(2, userId)
            .bind(3, invite.role)
            .bind(4, now)
            .run();
        return true;
    });
}

} // namespace tw::server
