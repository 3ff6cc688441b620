#include "SqliteStorage.h"

#include "storage/Migrations.h"

#include <QString>

namespace tw::server {

namespace {

using Statement = SqliteDatabase::Statement;

// E-mail addresses match without regard to letter case.
std::string emailKey(const std::string &email)
{
    return QString::fromStdString(email).trimmed().toCaseFolded().toStdString();
}

constexpr const char *kUserColumns = "id, email, first_name, last_name, password_hash, created_at";

UserRecord readUser(const Statement &st)
{
    return UserRecord { st.text(0), st.text(1), st.text(2), st.text(3), st.text(4), st.integer(5) };
}

SessionRecord readSession(const Statement &st)
{
    return SessionRecord { st.text(0), st.text(1), st.integer(2), st.integer(3), st.integer(4) != 0 };
}

constexpr const char *kWorkspaceColumns = "w.id, w.name, w.description, w.created_at, w.updated_at";

WorkspaceRecord readWorkspace(const Statement &st)
{
    return WorkspaceRecord { st.text(0), st.text(1), st.optionalText(2), st.integer(3), st.integer(4) };
}

constexpr const char *kInviteSelect
    = "SELECT i.id, i.workspace_id, i.code, i.role, i.email, i.recipient_name, i.inviter_id, "
      "TRIM(COALESCE(u.first_name, '') || ' ' || COALESCE(u.last_name, '')), i.created_at, i.expires_at, "
      "i.max_uses, i.use_count, i.revoked FROM invites i LEFT JOIN users u ON u.id = i.inviter_id ";

InviteRecord readInvite(const Statement &st)
{
    InviteRecord invite;
    invite.id = st.text(0);
    invite.workspaceId = st.text(1);
    invite.code = st.text(2);
    invite.role = st.text(3);
    invite.email = st.optionalText(4);
    invite.recipientName = st.optionalText(5);
    invite.inviterId = st.text(6);
    invite.inviterName = st.text(7);
    invite.createdAt = st.integer(8);
    invite.expiresAt = st.optionalInteger(9);
    invite.maxUses = int(st.integer(10));
    invite.useCount = int(st.integer(11));
    invite.revoked = st.integer(12) != 0;
    return invite;
}

constexpr const char *kKeySelect = "SELECT id, user_id, provider, label, fingerprint, is_default, status, created_at, "
                                   "sealed_key FROM provider_keys ";

ProviderKeyRecord readKey(const Statement &st)
{
    ProviderKeyRecord key;
    key.id = st.text(0);
    key.userId = st.text(1);
    key.provider = st.text(2);
    key.label = st.optionalText(3);
    key.fingerprint = st.text(4);
    key.isDefault = st.integer(5) != 0;
    key.status = st.text(6);
    key.createdAt = st.integer(7);
    key.sealedKey = st.text(8);
    return key;
}

template <typename Row, typename Reader>
std::optional<Row> one(Statement &st, Reader read)
{
    if (!st.step())
        return std::nullopt;
    Row row = read(st);
    st.reset();
    return row;
}

} // namespace

SqliteStorage::SqliteStorage(const std::string &path)
{
    m_db.open(path);
    Migrations::apply(m_db);
}

bool SqliteStorage::insertUser(const UserRecord &user)
{
    auto &st = m_db.prepare("INSERT OR IGNORE INTO users (id, email, email_key, first_name, last_name, "
                            "password_hash, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
    st.bind(1, user.id).bind(2, user.email).bind(3, emailKey(user.email)).bind(4, user.firstName);
    st.bind(5, user.lastName).bind(6, user.passwordHash).bind(7, user.createdAt).run();
    return m_db.changes() == 1;
}

std::optional<UserRecord> SqliteStorage::userByEmail(const std::string &email)
{
    auto &st = m_db.prepare(std::string("SELECT ") + kUserColumns + " FROM users WHERE email_key = ?");
    st.bind(1, emailKey(email));
    return one<UserRecord>(st, readUser);
}

std::optional<UserRecord> SqliteStorage::userById(const std::string &id)
{
    auto &st = m_db.prepare(std::string("SELECT ") + kUserColumns + " FROM users WHERE id = ?");
    st.bind(1, id);
    return one<UserRecord>(st, readUser);
}

void SqliteStorage::updateUserName(const std::string &id, const std::string &firstName, const std::string &lastName)
{
    m_db.prepare("UPDATE users SET first_name = ?, last_name = ? WHERE id = ?")
        .bind(1, firstName)
        .bind(2, lastName)
        .bind(3, id)
        .run();
}

void SqliteStorage::insertSession(const SessionRecord &session, const std::string &tokenHash)
{
    auto &st = m_db.prepare("INSERT INTO sessions (id, user_id, token_hash, created_at, expires_at, revoked) "
                            "VALUES (?, ?, ?, ?, ?, 0)");
    st.bind(1, session.id).bind(2, session.userId).bind(3, tokenHash).bind(4, session.createdAt);
    st.bind(5, session.expiresAt).run();
}

std::optional<SessionRecord> SqliteStorage::sessionByTokenHash(const std::string &tokenHash)
{
    auto &st = m_db.prepare(
        "SELECT id, user_id, created_at, expires_at, revoked FROM sessions WHERE token_hash = ?");
    st.bind(1, tokenHash);
    return one<SessionRecord>(st, readSession);
}

std::optional<SessionRecord> SqliteStorage::sessionById(const std::string &id)
{
    auto &st = m_db.prepare("SELECT id, user_id, created_at, expires_at, revoked FROM sessions WHERE id = ?");
    st.bind(1, id);
    return one<SessionRecord>(st, readSession);
}

void SqliteStorage::revokeSession(const std::string &id)
{
    m_db.prepare("UPDATE sessions SET revoked = 1 WHERE id = ?").bind(1, id).run();
}

void SqliteStorage::createWorkspace(const WorkspaceRecord &workspace, const std::string &ownerId)
{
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

std::vector<WorkspaceRecord> SqliteStorage::workspacesOf(const std::string &userId)
{
    auto &st = m_db.prepare(std::string("SELECT ") + kWorkspaceColumns
        + " FROM workspaces w JOIN members m ON m.workspace_id = w.id WHERE m.user_id = ? "
          "ORDER BY w.created_at, w.id");
    st.bind(1, userId);
    std::vector<WorkspaceRecord> rows;
    while (st.step())
        rows.push_back(readWorkspace(st));
    return rows;
}

std::optional<WorkspaceRecord> SqliteStorage::workspace(const std::string &id)
{
    auto &st = m_db.prepare(std::string("SELECT ") + kWorkspaceColumns + " FROM workspaces w WHERE w.id = ?");
    st.bind(1, id);
    return one<WorkspaceRecord>(st, readWorkspace);
}

void SqliteStorage::updateWorkspace(const WorkspaceRecord &workspace)
{
    m_db.prepare("UPDATE workspaces SET name = ?, description = ?, updated_at = ? WHERE id = ?")
        .bind(1, workspace.name)
        .bind(2, workspace.description)
        .bind(3, workspace.updatedAt)
        .bind(4, workspace.id)
        .run();
}

std::optional<std::string> SqliteStorage::memberRole(const std::string &workspaceId, const std::string &userId)
{
    auto &st = m_db.prepare("SELECT role FROM members WHERE workspace_id = ? AND user_id = ?");
    st.bind(1, workspaceId).bind(2, userId);
    return one<std::string>(st, [](const Statement &s) { return s.text(0); });
}

std::vector<MemberRecord> SqliteStorage::members(const std::string &workspaceId)
{
    auto &st = m_db.prepare("SELECT m.user_id, m.role, m.joined_at, u.first_name, u.last_name, u.email "
                            "FROM members m JOIN users u ON u.id = m.user_id WHERE m.workspace_id = ? "
                            "ORDER BY m.joined_at, m.user_id");
    st.bind(1, workspaceId);
    std::vector<MemberRecord> rows;
    while (st.step())
        rows.push_back(MemberRecord { st.text(0), st.text(1), st.integer(2), st.text(3), st.text(4), st.text(5) });
    return rows;
}

void SqliteStorage::setMemberRole(const std::string &workspaceId, const std::string &userId, const std::string &role)
{
    m_db.prepare("UPDATE members SET role = ? WHERE workspace_id = ? AND user_id = ?")
        .bind(1, role)
        .bind(2, workspaceId)
        .bind(3, userId)
        .run();
}

void SqliteStorage::removeMember(const std::string &workspaceId, const std::string &userId)
{
    m_db.prepare("DELETE FROM members WHERE workspace_id = ? AND user_id = ?").bind(1, workspaceId).bind(2, userId).run();
}

int SqliteStorage::ownerCount(const std::string &workspaceId)
{
    auto &st = m_db.prepare("SELECT COUNT(*) FROM members WHERE workspace_id = ? AND role = 'owner'");
    st.bind(1, workspaceId);
    return one<int>(st, [](const Statement &s) { return int(s.integer(0)); }).value_or(0);
}

void SqliteStorage::insertInvite(const InviteRecord &invite)
{
    auto &st = m_db.prepare("INSERT INTO invites (id, workspace_id, code, role, email, recipient_name, inviter_id, "
                            "created_at, expires_at, max_uses, use_count, revoked) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)");
    st.bind(1, invite.id).bind(2, invite.workspaceId).bind(3, invite.code).bind(4, invite.role);
    st.bind(5, invite.email).bind(6, invite.recipientName).bind(7, invite.inviterId).bind(8, invite.createdAt);
    st.bind(9, invite.expiresAt).bind(10, std::int64_t(invite.maxUses)).run();
}

std::vector<InviteRecord> SqliteStorage::pendingInvites(const std::string &workspaceId)
{
    auto &st = m_db.prepare(std::string(kInviteSelect)
        + "WHERE i.workspace_id = ? AND i.revoked = 0 AND i.use_count < i.max_uses ORDER BY i.created_at DESC, i.id");
    st.bind(1, workspaceId);
    std::vector<InviteRecord> rows;
    while (st.step())
        rows.push_back(readInvite(st));
    return rows;
}

std::optional<InviteRecord> SqliteStorage::inviteInWorkspace(const std::string &workspaceId, const std::string &idOrCode)
{
    auto &st = m_db.prepare(std::string(kInviteSelect) + "WHERE i.workspace_id = ? AND (i.id = ? OR i.code = ?)");
    st.bind(1, workspaceId).bind(2, idOrCode).bind(3, idOrCode);
    return one<InviteRecord>(st, readInvite);
}

std::optional<InviteRecord> SqliteStorage::inviteByCode(const std::string &code)
{
    auto &st = m_db.prepare(std::string(kInviteSelect) + "WHERE i.code = ?");
    st.bind(1, code);
    return one<InviteRecord>(st, readInvite);
}

void SqliteStorage::revokeInvite(const std::string &inviteId)
{
    m_db.prepare("UPDATE invites SET revoked = 1 WHERE id = ?").bind(1, inviteId).run();
}

bool SqliteStorage::redeemInvite(const InviteRecord &invite, const std::string &userId, std::int64_t now)
{
    return m_db.transaction([&] {
        m_db.prepare("UPDATE invites SET use_count = use_count + 1 WHERE id = ? AND revoked = 0 "
                     "AND use_count < max_uses")
            .bind(1, invite.id)
            .run();
        if (m_db.changes() != 1)
            return false;
        m_db.prepare("INSERT INTO members (workspace_id, user_id, role, joined_at) VALUES (?, ?, ?, ?)")
            .bind(1, invite.workspaceId)
            .bind(2, userId)
            .bind(3, invite.role)
            .bind(4, now)
            .run();
        return true;
    });
}

void SqliteStorage::insertKey(const ProviderKeyRecord &key)
{
    auto &st = m_db.prepare("INSERT INTO provider_keys (id, user_id, provider, label, fingerprint, is_default, status, "
                            "sealed_key, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    st.bind(1, key.id).bind(2, key.userId).bind(3, key.provider).bind(4, key.label).bind(5, key.fingerprint);
    st.bind(6, std::int64_t(key.isDefault)).bind(7, key.status).bind(8, key.sealedKey).bind(9, key.createdAt).run();
}

std::vector<ProviderKeyRecord> SqliteStorage::keysOf(const std::string &userId)
{
    auto &st = m_db.prepare(std::string(kKeySelect) + "WHERE user_id = ? ORDER BY created_at, id");
    st.bind(1, userId);
    std::vector<ProviderKeyRecord> rows;
    while (st.step())
        rows.push_back(readKey(st));
    return rows;
}

std::optional<ProviderKeyRecord> SqliteStorage::keyOf(const std::string &userId, const std::string &keyId)
{
    auto &st = m_db.prepare(std::string(kKeySelect) + "WHERE user_id = ? AND id = ?");
    st.bind(1, userId).bind(2, keyId);
    return one<ProviderKeyRecord>(st, readKey);
}

void SqliteStorage::deleteKey(const std::string &userId, const std::string &keyId)
{
    m_db.prepare("DELETE FROM provider_keys WHERE user_id = ? AND id = ?").bind(1, userId).bind(2, keyId).run();
}

void SqliteStorage::setDefaultKey(const std::string &userId, const std::string &keyId, bool isDefault)
{
    m_db.transaction([&] {
        if (isDefault) {
            m_db.prepare("UPDATE provider_keys SET is_default = 0 WHERE user_id = ? AND provider = "
                         "(SELECT provider FROM provider_keys WHERE id = ? AND user_id = ?)")
                .bind(1, userId)
                .bind(2, keyId)
                .bind(3, userId)
                .run();
        }
        m_db.prepare("UPDATE provider_keys SET is_default = ? WHERE user_id = ? AND id = ?")
            .bind(1, std::int64_t(isDefault))
            .bind(2, userId)
            .bind(3, keyId)
            .run();
    });
}

void SqliteStorage::setKeyLabel(const std::string &userId, const std::string &keyId, const std::optional<std::string> &label)
{
    m_db.prepare("UPDATE provider_keys SET label = ? WHERE user_id = ? AND id = ?")
        .bind(1, label)
        .bind(2, userId)
        .bind(3, keyId)
        .run();
}

void SqliteStorage::setKeyStatus(const std::string &userId, const std::string &keyId, const std::string &status)
{
    m_db.prepare("UPDATE provider_keys SET status = ? WHERE user_id = ? AND id = ?")
        .bind(1, status)
        .bind(2, userId)
        .bind(3, keyId)
        .run();
}

SyncRecord SqliteStorage::syncStatus(const std::string &workspaceId)
{
    auto &st = m_db.prepare("SELECT salt, enabled, storage_used, storage_limit, last_sync_at FROM sync_settings "
                            "WHERE workspace_id = ?");
    st.bind(1, workspaceId);
    return one<SyncRecord>(st, [](const Statement &s) {
        return SyncRecord { true, s.integer(1) != 0, s.text(0), s.integer(2), s.integer(3), s.optionalInteger(4) };
    }).value_or(SyncRecord {});
}

bool SqliteStorage::setupSync(const std::string &workspaceId, const std::string &salt, std::int64_t now)
{
    m_db.prepare("INSERT OR IGNORE INTO sync_settings (workspace_id, salt, enabled, created_at) VALUES (?, ?, 1, ?)")
        .bind(1, workspaceId)
        .bind(2, salt)
        .bind(3, now)
        .run();
    return m_db.changes() == 1;
}

} // namespace tw::server
