/*
 * Column lists and readers that turn the current SQLite row into a record; each reader's indexes
 * assume its matching select, so the two change together.
 */
#pragma once

#include "storage/Records.h"
#include "storage/SqliteDatabase.h"

#include <QString>
#include <optional>
#include <string>

// Column lists and row readers shared by the SQLite stores.
namespace tw::server::rows {

using Statement = SqliteDatabase::Statement;

// E-mail addresses match without regard to letter case.
inline std::string emailKey(const std::string &email)
{
    // Trims surrounding whitespace and applies Unicode case folding, so " AbC " becomes "abc".
    return QString::fromStdString(email).trimmed().toCaseFolded().toStdString();
}

inline constexpr const char *kUserColumns = "id, email, first_name, last_name, password_hash, created_at";

inline UserRecord readUser(const Statement &st)
{
    return UserRecord { st.text(0), st.text(1), st.text(2), st.text(3), st.text(4), st.integer(5) };
}

inline SessionRecord readSession(const Statement &st)
{
    // Expects id, user_id, created_at, expires_at, revoked in that order; any non-zero revoked
    // counts as true.
    return SessionRecord { st.text(0), st.text(1), st.integer(2), st.integer(3), st.integer(4) != 0 };
}

// Callers must alias workspaces as w in their FROM clause.
inline constexpr const char *kWorkspaceColumns = "w.id, w.name, w.description, w.created_at, w.updated_at";

inline WorkspaceRecord readWorkspace(const Statement &st)
{
    return WorkspaceRecord { st.text(0), st.text(1), st.optionalText(2), st.integer(3), st.integer(4) };
}

// LEFT JOIN keeps an invite whose inviter no longer exists, with an empty name; TRIM drops the
// joining space when a name part is empty, so "Ann" and "" give "Ann". Ends with a space so
// callers append WHERE.
inline constexpr const char *kInviteSelect
    = "SELECT i.id, i.workspace_id, i.code, i.role, i.email, i.recipient_name, i.inviter_id, "
      "TRIM(COALESCE(u.first_name, '') || ' ' || COALESCE(u.last_name, '')), i.created_at, i.expires_at, "
      "i.max_uses, i.use_count, i.revoked FROM invites i LEFT JOIN users u ON u.id = i.inviter_id ";

inline InviteRecord readInvite(const Statement &st)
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

// sealed_key comes last here, unlike its place in the table, and readKey reads it from column 8.
inline constexpr const char *kKeySelect
    = "SELECT id, user_id, provider, label, fingerprint, is_default, status, created_at, "
      "sealed_key FROM provider_keys ";

inline ProviderKeyRecord readKey(const Statement &st)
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

template <typename Row, typename Reader> std::optional<Row> one(Statement &st, Reader read)
{
    // No row gives nullopt; step has already reset the statement.
    if (!st.step())
        return std::nullopt;
    Row row = read(st);
    // Rows after the first are ignored; the reset releases the read.
    st.reset();
    return row;
}

} // namespace tw::server::rows
