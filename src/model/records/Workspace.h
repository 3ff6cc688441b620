#pragma once

#include "model/records/KeptValue.h"

#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <optional>

namespace tw::model {

// The workspace id that marks projects, documents and index rows belonging to the user alone.
inline constexpr QLatin1String personalWorkspaceId { "personal" };

// A team workspace, as the backend reports it.
struct Workspace {
    QString id;
    QString name;
    QString description;
    std::optional<QString> rootPath; // always null
    QString createdAt;
    QString updatedAt;

    bool operator==(const Workspace &) const = default;
};

struct WorkspaceRoleVocabulary {
    // Most powerful first. A role this version does not know is treated as the least powerful.
    enum Value : quint8 { Owner, Admin, Member, Viewer };
    static constexpr Value fallback = Viewer;
    static constexpr std::array<std::pair<Value, QLatin1String>, 4> texts { {
        { Owner, QLatin1String("owner") },
        { Admin, QLatin1String("admin") },
        { Member, QLatin1String("member") },
        { Viewer, QLatin1String("viewer") },
    } };
};
using WorkspaceRole = KeptValue<WorkspaceRoleVocabulary>;

// One user's membership of one workspace.
struct WorkspaceMember {
    QString userId;
    QString workspaceId;
    WorkspaceRole role;
    QString joinedAt;

    bool operator==(const WorkspaceMember &) const = default;
};

// A member as pickers show it.
struct WorkspaceUser {
    QString id; // the member's userId
    QString name;
    QString email;
    QString avatarInitials;

    bool operator==(const WorkspaceUser &) const = default;
};

// The name shown for a member: `name` when not blank, else the part of `email` before "@",
// else the first 8 characters of `userId`.
QString workspaceUserName(const QString &name, const QString &email, const QString &userId);

// The first letter of each space-separated word of `name`, at most two, upper-cased; empty when
// the name has no words. Agents use the same rule.
QString avatarInitials(const QString &name);

// A WorkspaceUser with its display name and initials derived by the rules above.
WorkspaceUser makeWorkspaceUser(const QString &userId, const QString &name, const QString &email);

} // namespace tw::model
