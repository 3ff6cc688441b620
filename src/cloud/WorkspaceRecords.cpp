/*
 * Converts workspace, member and invite JSON into records and builds the invite creation body.
 * Each reader first checks that it has an object, then requires only its identifying field (id,
 * userId or code) and lets the rest default.
 */
#include "cloud/WorkspaceRecords.h"

namespace tw::cloud {

WorkspaceRecord readWorkspaceRecord(const Json &json)
{
    wire::object(json, "a workspace");
    // The fourth member is always set to nullopt, whatever the answer holds.
    return { wire::requiredText(json, "id"), wire::text(json, "name"), wire::text(json, "description"),
        std::nullopt, wire::text(json, "createdAt"), wire::text(json, "updatedAt") };
}

MemberRecord MemberRecord::fromJson(const Json &json)
{
    wire::object(json, "a member");
    return { wire::requiredText(json, "userId"), wire::text(json, "role"), wire::text(json, "joinedAt"),
        wire::text(json, "name"), wire::text(json, "email") };
}

InviteRecord InviteRecord::fromJson(const Json &json)
{
    wire::object(json, "an invite");
    return { wire::requiredText(json, "id"), wire::text(json, "code"), wire::text(json, "role"),
        wire::optionalText(json, "email"), wire::optionalText(json, "recipientName"),
        wire::optionalText(json, "expiresAt"), wire::optionalInteger(json, "maxUses"),
        wire::integer(json, "useCount"), wire::optionalText(json, "inviterName"),
        wire::text(json, "createdAt") };
}

Json InviteRequest::toJson() const
{
    // email and name are added only when set, so an unset one is left out of the body instead of
    // sent as null; expiresIn is always sent, 0 included.
    Json body = { { "role", wire::utf8(role) } };
    if (email)
        body["email"] = wire::utf8(*email);
    if (name)
        body["name"] = wire::utf8(*name);
    body["expiresIn"] = expiresIn;
    return body;
}

CreatedInvite CreatedInvite::fromJson(const Json &json)
{
    wire::object(json, "an invite");
    return { wire::requiredText(json, "code"), wire::text(json, "role"), wire::optionalText(json, "email"),
        wire::optionalText(json, "recipientName"), wire::optionalInteger(json, "maxUses"),
        wire::optionalText(json, "expiresAt") };
}

} // namespace tw::cloud
