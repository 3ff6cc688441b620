/*
 * Builds each workspace, member and invite call from a path under /api/workspaces and an optional
 * JSON body, hands it to BackendClient::requestJson, and either reads the answer into records or
 * discards it. Ids from the caller pass through pathSegment before they join a path, and member
 * and invite paths nest under the workspace's own path.
 */
#include "cloud/WorkspacesApi.h"

#include "cloud/BackendClient.h"
#include "cloud/ReplyMapping.h"

namespace tw::cloud {

namespace {

QString workspacePath(const QString &id)
{
    return "/api/workspaces/" + BackendClient::pathSegment(id);
}

QString memberPath(const QString &id, const QString &userId)
{
    // Example: workspace "w1" and user "u2" give /api/workspaces/w1/members/u2, each id passed
    // through pathSegment on its own.
    return workspacePath(id) + "/members/" + BackendClient::pathSegment(userId);
}

} // namespace

QFuture<Reply<QList<WorkspaceRecord>>> WorkspacesApi::list()
{
    return mapJson<QList<WorkspaceRecord>>(
        m_client.requestJson("GET", QStringLiteral("/api/workspaces")), [](const Json &json) {
            // A malformed element, such as one without an id, fails the whole list through
            // readWorkspaceRecord's WireFormatError.
            return wire::listOf<WorkspaceRecord>(json, "the workspace list", readWorkspaceRecord);
        });
}

QFuture<Reply<WorkspaceRecord>> WorkspacesApi::get(const QString &id)
{
    return mapJson<WorkspaceRecord>(m_client.requestJson("GET", workspacePath(id)), readWorkspaceRecord);
}

QFuture<Reply<WorkspaceRecord>> WorkspacesApi::create(
    const QString &name, const std::optional<QString> &description)
{
    // description is left out of the body when not given, rather than sent as null.
    Json body = { { "name", wire::utf8(name) } };
    if (description)
        body["description"] = wire::utf8(*description);
    return mapJson<WorkspaceRecord>(
        m_client.requestJson("POST", QStringLiteral("/api/workspaces"), body), readWorkspaceRecord);
}

QFuture<Reply<WorkspaceRecord>> WorkspacesApi::update(const QString &id, const Json &fields)
{
    // fields is sent as the PATCH body as it is, so the caller decides which keys change; the
    // answer is read as a workspace record.
    return mapJson<WorkspaceRecord>(
        m_client.requestJson("PATCH", workspacePath(id), fields), readWorkspaceRecord);
}

QFuture<Reply<WorkspaceRecord>> WorkspacesApi::join(const QString &code)
{
    // The code travels in the body, not the path, so it goes through no pathSegment.
    return mapJson<WorkspaceRecord>(m_client.requestJson("POST", QStringLiteral("/api/workspaces/join"),
                                        Json { { "code", wire::utf8(code) } }),
        readWorkspaceRecord);
}

QFuture<Reply<QList<MemberRecord>>> WorkspacesApi::members(const QString &id)
{
    return mapJson<QList<MemberRecord>>(
        m_client.requestJson("GET", workspacePath(id) + "/members"), [](const Json &json) {
            return wire::listOf<MemberRecord>(json, "the member list", MemberRecord::fromJson);
        });
}

QFuture<Reply<void>> WorkspacesApi::updateMember(
    const QString &id, const QString &userId, const QString &role)
{
    return ignoreAnswer(
        m_client.requestJson("PATCH", memberPath(id, userId), Json { { "role", wire::utf8(role) } }));
}

QFuture<Reply<void>> WorkspacesApi::removeMember(const QString &id, const QString &userId)
{
    return ignoreAnswer(m_client.requestJson("DELETE", memberPath(id, userId)));
}

QFuture<Reply<CreatedInvite>> WorkspacesApi::createInvite(const QString &id, const InviteRequest &invite)
{
    return mapJson<CreatedInvite>(
        m_client.requestJson("POST", workspacePath(id) + "/invites", invite.toJson()),
        CreatedInvite::fromJson);
}

QFuture<Reply<QList<InviteRecord>>> WorkspacesApi::listInvites(const QString &id)
{
    return mapJson<QList<InviteRecord>>(
        m_client.requestJson("GET", workspacePath(id) + "/invites"), [](const Json &json) {
            return wire::listOf<InviteRecord>(json, "the invite list", InviteRecord::fromJson);
        });
}

QFuture<Reply<void>> WorkspacesApi::revokeInvite(const QString &id, const QString &inviteId)
{
    // The invite is revoked by its id, not its code, so a CreatedInvite, which carries no id,
    // cannot name it here.
    return ignoreAnswer(m_client.requestJson(
        "DELETE", workspacePath(id) + "/invites/" + BackendClient::pathSegment(inviteId)));
}

} // namespace tw::cloud
