#pragma once

#include "agents/catalog/AgentAssignee.h"
#include "model/records/Agent.h"
#include "model/records/Task.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace tw::agents {

// The texts and counts the teammate pages show. Pure functions, table-tested.

// The tasks assigned to one teammate, by status group.
struct AssignedCounts {
    int inProgress = 0;
    int review = 0;
    int waiting = 0; // "pending" and "backlog"
    int completed = 0;
    int total = 0; // every status, cancelled included

    bool operator==(const AssignedCounts &) const = default;
};

AssignedCounts countAssigned(const QList<model::Task> &tasks, TeammateKind kind, const QString &id);

// "{n} in progress" when any task is in progress, else "{n} tasks" when there are any, else
// "No tasks".
QString taskCountText(const AssignedCounts &counts);

// "Never expires" without an expiry time; otherwise the days left, rounded up: "Expired" at 0
// or less, "Expires tomorrow" at 1, else "Expires in {n} days". "" for a time that cannot be read.
QString inviteExpiryText(const std::optional<QString> &expiresAt, qint64 nowMs);

// The status word capitalised: "Idle", "Active", "Paused"; a status this version does not know
// shows its own word.
QString agentStatusLabel(const model::AgentStatus &status);

// The colours of an agent's status badge: "idle" a success (green) badge, "active" an
// informational (blue) one, "paused" (and a status this version does not know) an outlined one.
struct BadgeColors {
    QColor fill;
    QColor text;
    QColor border;
};
BadgeColors agentStatusBadge(const model::AgentStatus &status, bool dark);

// Managers (owners and admins) may invite and see the pending invites.
bool isManagerRole(const QString &role);

// The signed-in user on the teammates list: first and last name (either may be missing), else
// the member entry's name; then " (you)".
QString currentUserListName(const QString &firstName, const QString &lastName, const QString &entryName);
// The signed-in user on their teammate page: the first name trimmed, else the full name, else the
// entry's name.
QString currentUserPageName(const QString &firstName, const QString &fullName, const QString &entryName);

// How an invite row names it: the e-mail address, else the recipient's name, else the code.
QString inviteRowTitle(
    const std::optional<QString> &email, const std::optional<QString> &recipientName, const QString &code);

} // namespace tw::agents
