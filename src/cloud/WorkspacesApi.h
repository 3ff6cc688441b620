#pragma once

#include "cloud/Reply.h"
#include "cloud/WorkspaceRecords.h"

#include <QFuture>
#include <QList>

#include <optional>

namespace tw::cloud {

class BackendClient;

// Team workspaces, their members and invites.
class WorkspacesApi {
public:
    explicit WorkspacesApi(BackendClient &client)
        : m_client(client)
    {
    }

    // The user's workspaces.
    QFuture<Reply<QList<WorkspaceRecord>>> list();
    QFuture<Reply<WorkspaceRecord>> get(const QString &id);
    QFuture<Reply<WorkspaceRecord>> create(
        const QString &name, const std::optional<QString> &description = std::nullopt);
    QFuture<Reply<WorkspaceRecord>> update(const QString &id, const Json &fields);
    // Joins with an invite code; an unknown or expired code fails with an `ApiError`.
    QFuture<Reply<WorkspaceRecord>> join(const QString &code);

    QFuture<Reply<QList<MemberRecord>>> members(const QString &id);
    QFuture<Reply<void>> updateMember(const QString &id, const QString &userId, const QString &role);
    QFuture<Reply<void>> removeMember(const QString &id, const QString &userId);

    QFuture<Reply<CreatedInvite>> createInvite(const QString &id, const InviteRequest &invite);
    QFuture<Reply<QList<InviteRecord>>> listInvites(const QString &id);
    QFuture<Reply<void>> revokeInvite(const QString &id, const QString &inviteId);

private:
    BackendClient &m_client;
};

} // namespace tw::cloud
