/*
 * Enforces workspace permissions through a table that gives each action the lowest role rank
 * allowed to do it. membership looks up the caller's role and answers 404 when there is none.
 * refusal compares the role's rank with the action's rule and answers 403 with the rule's text.
 * require runs the two in that order.
 */
#include "WorkspaceAccess.h"

#include "storage/WorkspaceStore.h"

namespace tw::server {

namespace {

struct Rule {
    WorkspaceAction action;
    int lowestRank; // see WorkspaceAccess::roleRank
    // The 403 message. The View row's text is empty because every known role reaches rank 0.
    const char *refusal;
};

// Who may do what: the lowest role for each action and what others are told.
constexpr Rule kRules[] = {
    { WorkspaceAction::View, 0, "" },
    { WorkspaceAction::Edit, 2, "Only workspace owners and admins can change the workspace." },
    { WorkspaceAction::ChangeRoles, 2, "Only workspace owners and admins can change members' roles." },
    { WorkspaceAction::RemoveMembers, 2, "Only workspace owners and admins can remove members." },
    { WorkspaceAction::Invite, 2, "Only workspace owners and admins can invite people." },
    { WorkspaceAction::SeeInvites, 2, "Only workspace owners and admins can see invites." },
    { WorkspaceAction::RevokeInvites, 2, "Only workspace owners and admins can revoke invites." },
    { WorkspaceAction::SetUpSync, 1, "Viewers cannot set up sync. Ask a workspace owner or admin." },
    { WorkspaceAction::WriteSync, 1, "Viewers cannot change the workspace's synced vault." },
};

// Searches the table in order. An action with no row gets the first row, View, whose lowest rank
// is 0.
const Rule &ruleFor(WorkspaceAction action)
{
    for (const Rule &rule : kRules) {
        if (rule.action == action)
            return rule;
    }
    return kRules[0];
}

} // namespace

WorkspaceAccess::WorkspaceAccess(WorkspaceStore &storage)
    : m_storage(storage)
{
}

int WorkspaceAccess::roleRank(const std::string &role)
{
    if (role == "owner")
        return 3;
    if (role == "admin")
        return 2;
    if (role == "member")
        return 1;
    if (role == "viewer")
        return 0;
    // An unrecognised role ranks -1, below every rule, so it is refused every action, View
    // included.
    return -1;
}

Result<Membership> WorkspaceAccess::membership(const std::string &workspaceId, const Caller &caller) const
{
    auto role = m_storage.memberRole(workspaceId, caller.userId);
    if (!role)
        return HttpResponse::error(404, "Workspace not found.");
    return Membership { workspaceId, std::move(*role) };
}

std::optional<HttpResponse> WorkspaceAccess::refusal(const Membership &membership, WorkspaceAction action)
{
    const Rule &rule = ruleFor(action);
    // E.g. a member (rank 1) may SetUpSync (lowest rank 1), but a viewer (rank 0) asking to
    // WriteSync gets 403 with that row's message.
    if (roleRank(membership.role) >= rule.lowestRank)
        return std::nullopt;
    return HttpResponse::error(403, rule.refusal);
}

Result<Membership> WorkspaceAccess::require(
    const std::string &workspaceId, const Caller &caller, WorkspaceAction action) const
{
    // Membership is checked before permission so that a non-member never learns from a 403 that
    // the workspace exists.
    auto member = membership(workspaceId, caller);
    if (!member)
        return member;
    if (auto refused = refusal(*member, action))
        return *refused;
    return member;
}

} // namespace tw::server
