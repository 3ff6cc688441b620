#pragma once

#include "cloud/WireFormat.h"
#include "model/records/Workspace.h"

#include <QString>

#include <optional>

namespace tw::cloud {

// The wire records of workspaces, their members and their invites.

// A workspace arrives as the domain record itself (its `rootPath` is always null).
using WorkspaceRecord = tw::model::Workspace;

WorkspaceRecord readWorkspaceRecord(const Json &json);

struct MemberRecord {
    QString userId;
    QString role; // "owner", "admin", "member" or "viewer"
    QString joinedAt;
    QString name;
    QString email;

    static MemberRecord fromJson(const Json &json);
};

// An open invite. `maxUses`, `useCount`, `inviterName` and `createdAt` are kept, not shown.
struct InviteRecord {
    QString id;
    QString code; // what a recipient types to join
    QString role;
    std::optional<QString> email;
    std::optional<QString> recipientName;
    std::optional<QString> expiresAt; // none: the invite never expires
    std::optional<qint64> maxUses;
    qint64 useCount = 0;
    std::optional<QString> inviterName;
    QString createdAt;

    static InviteRecord fromJson(const Json &json);
};

// What a new invite is made with. `expiresIn` is in seconds.
struct InviteRequest {
    QString role;
    std::optional<QString> email;
    std::optional<QString> name; // the recipient's name
    qint64 expiresIn = 0;

    Json toJson() const;
};

// The answer to an invite creation; it has no `id`, the `code` stands for it.
struct CreatedInvite {
    QString code;
    QString role;
    std::optional<QString> email;
    std::optional<QString> recipientName;
    std::optional<qint64> maxUses;
    std::optional<QString> expiresAt;

    static CreatedInvite fromJson(const Json &json);
};

} // namespace tw::cloud
