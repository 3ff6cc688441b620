/*
 * Builds the JSON shapes of the application's records. Missing optional texts and times become
 * null, times become ISO strings through Clock::isoFromMs, and empty name fields become null
 * rather than empty strings.
 */
#include "WireFormat.h"

#include "Clock.h"

namespace tw::server::WireFormat {

namespace {
Json optionalText(const std::optional<std::string> &text)
{
    return text ? Json(*text) : Json(nullptr);
}
} // namespace

std::string isoTime(std::int64_t ms)
{
    return Clock::isoFromMs(ms).toStdString();
}

Json optionalTime(const std::optional<std::int64_t> &ms)
{
    return ms ? Json(isoTime(*ms)) : Json(nullptr);
}

// The parts are joined with a space only when both exist; e.g. ("Ada", "") gives "Ada", and ("",
// "") gives an empty string.
std::string fullName(const std::string &firstName, const std::string &lastName)
{
    if (firstName.empty())
        return lastName;
    if (lastName.empty())
        return firstName;
    return firstName + ' ' + lastName;
}

Json user(const UserRecord &user)
{
    // An empty first or last name is sent as null.
    return Json { { "id", user.id },
        { "firstName", user.firstName.empty() ? Json(nullptr) : Json(user.firstName) },
        { "lastName", user.lastName.empty() ? Json(nullptr) : Json(user.lastName) },
        { "primaryEmail", user.email }, { "createdAt", isoTime(user.createdAt) } };
}

Json workspace(const WorkspaceRecord &workspace)
{
    return Json { { "id", workspace.id }, { "name", workspace.name },
        { "description", optionalText(workspace.description) }, { "createdAt", isoTime(workspace.createdAt) },
        { "updatedAt", isoTime(workspace.updatedAt) } };
}

Json member(const MemberRecord &member)
{
    const std::string name = fullName(member.firstName, member.lastName);
    // The joined name is sent as null when both of its parts are empty.
    return Json { { "userId", member.userId }, { "role", member.role },
        { "joinedAt", isoTime(member.joinedAt) }, { "name", name.empty() ? Json(nullptr) : Json(name) },
        { "email", member.email } };
}

Json invite(const InviteRecord &invite)
{
    // An invite without an expiry gives "expiresAt": null; maxUses and useCount are sent as
    // stored.
    return Json { { "id", invite.id }, { "code", invite.code }, { "role", invite.role },
        { "email", optionalText(invite.email) }, { "recipientName", optionalText(invite.recipientName) },
        { "expiresAt", optionalTime(invite.expiresAt) }, { "maxUses", invite.maxUses },
        { "useCount", invite.useCount },
        { "inviterName", invite.inviterName.empty() ? Json(nullptr) : Json(invite.inviterName) },
        { "createdAt", isoTime(invite.createdAt) } };
}

Json providerKey(const ProviderKeyRecord &key)
{
    // The fingerprint goes out as keyFingerprint; the sealed key itself is not placed in the
    // answer.
    return Json { { "id", key.id }, { "provider", key.provider }, { "label", optionalText(key.label) },
        { "keyFingerprint", key.fingerprint }, { "isDefault", key.isDefault }, { "status", key.status },
        { "createdAt", isoTime(key.createdAt) } };
}

Json sync(const SyncRecord &sync)
{
    Json out { { "configured", sync.configured }, { "enabled", sync.enabled },
        { "salt", optionalText(sync.salt) }, { "storageUsed", sync.storageUsed },
        { "storageLimit", sync.storageLimit } };
    // Left out rather than null: the client merges field by field and keeps its own time.
    if (sync.lastSyncAt)
        out["lastSyncAt"] = isoTime(*sync.lastSyncAt);
    return out;
}

} // namespace tw::server::WireFormat
