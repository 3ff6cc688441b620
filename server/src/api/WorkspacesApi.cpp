/*
 * Serves the workspace routes: listing and creating workspaces, joining by invite code, reading
 * and editing a workspace, managing members and their roles, and creating, listing and revoking
 * invites. Every route that names a workspace goes through WorkspaceAccess before it reads or
 * writes WorkspaceStore. It uses either require in one step, or membership first and refusal after
 * the body is read. On top of the role table, this file adds owner rules: only owners touch
 * owners, and the last owner can be neither demoted nor removed. Invite creation is the one
 * asynchronous route, since it may wait on SmtpMailer before answering.
 */
#include "WorkspacesApi.h"

#include "Clock.h"
#include "Ids.h"
#include "api/WireFormat.h"
#include "http/JsonBody.h"
#include "mail/InviteMail.h"
#include "mail/SmtpMailer.h"
#include "storage/WorkspaceStore.h"

#include <QString>

namespace tw::server {

namespace {

using Method = HttpMethod;

// These limits are counted with characterCount, not in bytes.
constexpr int kMaxWorkspaceName = 100;
constexpr int kMaxDescription = 1000;
// One year in seconds, 31536000.
constexpr std::int64_t kMaxInviteLifetimeSec = 365LL * 24 * 3600;
constexpr int kMaxInviteUses = 1000;

std::string trimmed(const std::string &text)
{
    // Trims through QString, so Unicode whitespace at either end is removed, not only ASCII
    // spaces.
    return QString::fromStdString(text).trimmed().toStdString();
}

qint64 characterCount(const std::string &text)
{
    // Counts the UTF-16 code units of the text, so a character outside the Basic Multilingual
    // Plane counts as 2.
    return QString::fromStdString(text).size();
}

HttpResponse workspaceNotFound()
{
    return HttpResponse::error(404, "Workspace not found.");
}

HttpResponse lastOwner()
{
    return HttpResponse::error(
        409, "A workspace needs at least one owner. Make another member an owner first.");
}

} // namespace

WorkspacesApi::WorkspacesApi(WorkspaceStore &storage, const Authenticator &auth,
    const WorkspaceAccess &access, const Clock &clock, SmtpMailer &mailer)
    : m_storage(storage)
    , m_auth(auth)
    , m_access(access)
    , m_clock(clock)
    , m_mailer(mailer)
{
}

void WorkspacesApi::registerRoutes(Router &router)
{
    using Self = WorkspacesApi;
    const auto bind = [this](HttpResponse (Self::*method)(const HttpRequest &, const Caller &)) {
        return m_auth.guard(
            [this, method](const HttpRequest &r, const Caller &c) { return (this->*method)(r, c); });
    };
    // Listing needs no request data, only the authenticated caller.
    router.add(Method::Get, "/api/workspaces",
        m_auth.guard([this](const HttpRequest &, const Caller &caller) { return list(caller); }));
    router.add(Method::Post, "/api/workspaces", bind(&Self::create));
    router.add(Method::Post, "/api/workspaces/join", bind(&Self::join));
    router.add(Method::Get, "/api/workspaces/:workspaceId", bind(&Self::get));
    router.add(Method::Patch, "/api/workspaces/:workspaceId", bind(&Self::update));
    router.add(Method::Get, "/api/workspaces/:workspaceId/members", bind(&Self::members));
    router.add(Method::Patch, "/api/workspaces/:workspaceId/members/:userId", bind(&Self::updateMember));
    router.add(Method::Delete, "/api/workspaces/:workspaceId/members/:userId", bind(&Self::removeMember));
    // Invite creation uses the asynchronous guard because its reply may wait for the mail relay.
    router.add(Method::Post, "/api/workspaces/:workspaceId/invites",
        m_auth.guardAsync([this](const HttpRequest &r, const Caller &c, Reply reply) {
            createInvite(r, c, std::move(reply));
        }));
    router.add(Method::Get, "/api/workspaces/:workspaceId/invites", bind(&Self::listInvites));
    router.add(Method::Delete, "/api/workspaces/:workspaceId/invites/:invite", bind(&Self::revokeInvite));
}

std::string WorkspacesApi::workspaceId(const HttpRequest &request)
{
    return request.param(u"workspaceId").toStdString();
}

HttpResponse WorkspacesApi::list(const Caller &caller)
{
    Json out = Json::array();
    for (const WorkspaceRecord &workspace : m_storage.workspacesOf(caller.userId))
        out.push_back(WireFormat::workspace(workspace));
    return HttpResponse::json(out);
}

HttpResponse WorkspacesApi::create(const HttpRequest &request, const Caller &caller)
{
    const auto body = JsonBody::object(request);
    if (!body)
        return body.failure();
    FieldReader fields(*body);
    const auto name = fields.string("name", Need::Required);
    const auto description = fields.string("description", Need::Optional);
    if (!fields.ok())
        return fields.failure();

    WorkspaceRecord workspace;
    // The name is stored trimmed and its length is checked after trimming, so "  Team  " is stored
    // as "Team".
    workspace.name = trimmed(*name);
    if (workspace.name.empty())
        return HttpResponse::error(400, "Give the workspace a name.");
    if (characterCount(workspace.name) > kMaxWorkspaceName)
        return HttpResponse::error(400, "A workspace name can be at most 100 characters long.");
    // A missing or blank description leaves the workspace without one.
    if (description && !trimmed(*description).empty())
        workspace.description = trimmed(*description);
    if (workspace.description && characterCount(*workspace.description) > kMaxDescription)
        return HttpResponse::error(400, "A description can be at most 1000 characters long.");
    workspace.id = Ids::make("ws");
    // Both times start out equal.
    workspace.createdAt = workspace.updatedAt = m_clock.nowMs();
    m_storage.createWorkspace(workspace, caller.userId);
    // The answer is built from the record in memory, not read back from the store.
    return HttpResponse::json(WireFormat::workspace(workspace), 201);
}

HttpResponse WorkspacesApi::join(const HttpRequest &request, const Caller &caller)
{
    const auto body = JsonBody::object(request);
    if (!body)
        return body.failure();
    FieldReader fields(*body);
    const auto code = fields.string("code", Need::Required);
    if (!fields.ok())
        return fields.failure();

    // Every way an invite can fail to admit the caller gets this same 404, so the answer does not
    // reveal the code's state.
    const HttpResponse invalid = HttpResponse::error(404, "Invalid or expired invite code.");
    // Codes are normalised before lookup. A code that normalises to nothing is treated as missing
    // input and refused with 400.
    const std::string normalized = Ids::normalizeInviteCode(*code);
    if (normalized.empty())
        return HttpResponse::error(400, "Enter the invite code you were sent.");
    const auto invite = m_storage.inviteByCode(normalized);
    const std::int64_t now = m_clock.nowMs();
    if (!invite || invite->revoked)
        return invalid;
    const auto workspace = m_storage.workspace(invite->workspaceId);
    if (!workspace)
        return invalid;
    // Joining again is harmless and does not spend a use of the invite.
    if (m_storage.memberRole(invite->workspaceId, caller.userId))
        return HttpResponse::json(WireFormat::workspace(*workspace));
    // An expiry at or before now counts as expired, and an invite with useCount equal to maxUses
    // is used up; e.g. maxUses 1 with useCount 1.
    if ((invite->expiresAt && *invite->expiresAt <= now) || invite->useCount >= invite->maxUses)
        return invalid;
    // If the store refuses the redemption, the caller gets the same 404.
    if (!m_storage.redeemInvite(*invite, caller.userId, now))
        return invalid;
    return HttpResponse::json(WireFormat::workspace(*workspace));
}

HttpResponse WorkspacesApi::get(const HttpRequest &request, const Caller &caller)
{
    // Non-members get 404. The workspace is then read again and may still turn out to be missing.
    const auto member = m_access.require(workspaceId(request), caller, WorkspaceAction::View);
    if (!member)
        return member.failure();
    const auto workspace = m_storage.workspace(member->workspaceId);
    return workspace ? HttpResponse::json(WireFormat::workspace(*workspace)) : workspaceNotFound();
}

HttpResponse WorkspacesApi::update(const HttpRequest &request, const Caller &caller)
{
    // Membership is checked first, then the body is parsed, and only then the Edit permission. So
    // a member who sends a malformed body gets 400 even without the right to edit.
    const auto member = m_access.membership(workspaceId(request), caller);
    if (!member)
        return member.failure();
    const auto body = JsonBody::object(request);
    if (!body)
        return body.failure();
    if (auto refused = WorkspaceAccess::refusal(*member, WorkspaceAction::Edit))
        return *refused;
    auto workspace = m_storage.workspace(member->workspaceId);
    if (!workspace)
        return workspaceNotFound();

    FieldReader fields(*body);
    const auto name = fields.string("name", Need::Optional);
    const auto description = fields.string("description", Need::Optional);
    if (!fields.ok())
        return fields.failure();
    // Only fields present in the body change. A name that is present must be a non-blank string,
    // so "name": null is refused.
    if (body->contains("name")) {
        if (!name || trimmed(*name).empty())
            return HttpResponse::error(400, "Give the workspace a name.");
        if (characterCount(trimmed(*name)) > kMaxWorkspaceName)
            return HttpResponse::error(400, "A workspace name can be at most 100 characters long.");
        workspace->name = trimmed(*name);
    }
    if (body->contains("description")) {
        // null or blank removes the description
        const std::string text = trimmed(description.value_or(""));
        if (characterCount(text) > kMaxDescription)
            return HttpResponse::error(400, "A description can be at most 1000 characters long.");
        // Blank text clears the description; e.g. "   " is stored as no description.
        workspace->description = text.empty() ? std::nullopt : std::optional<std::string>(text);
    }
    // updatedAt moves forward even when the body changes nothing.
    workspace->updatedAt = m_clock.nowMs();
    m_storage.updateWorkspace(*workspace);
    return HttpResponse::json(WireFormat::workspace(*workspace));
}

HttpResponse WorkspacesApi::members(const HttpRequest &request, const Caller &caller)
{
    const auto member = m_access.require(workspaceId(request), caller, WorkspaceAction::View);
    if (!member)
        return member.failure();
    Json out = Json::array();
    for (const MemberRecord &record : m_storage.members(member->workspaceId))
        out.push_back(WireFormat::member(record));
    return HttpResponse::json(out);
}

HttpResponse WorkspacesApi::updateMember(const HttpRequest &request, const Caller &caller)
{
    const auto member = m_access.membership(workspaceId(request), caller);
    if (!member)
        return member.failure();
    const auto body = JsonBody::object(request);
    if (!body)
        return body.failure();
    FieldReader fields(*body);
    const auto newRole = fields.string("role", Need::Required);
    if (!fields.ok())
        return fields.failure();
    if (auto refused = WorkspaceAccess::refusal(*member, WorkspaceAction::ChangeRoles))
        return *refused;
    // A role outside the four known ones ranks -1 and is refused.
    if (WorkspaceAccess::roleRank(*newRole) < 0)
        return HttpResponse::error(400, "The role must be one of owner, admin, member or viewer.");

    const std::string &workspaceId = member->workspaceId;
    const std::string userId = request.param(u"userId").toStdString();
    const auto targetRole = m_storage.memberRole(workspaceId, userId);
    if (!targetRole)
        return HttpResponse::error(404, "Member not found.");
    // Owners are touched and made by owners only.
    if (member->role != "owner" && (*targetRole == "owner" || *newRole == "owner"))
        return HttpResponse::error(403, "Only owners can make someone an owner or change an owner's role.");
    // Demoting an owner is refused when they are the only one. E.g. with two owners, ownerCount is
    // 2 and the change goes through.
    if (*targetRole == "owner" && *newRole != "owner" && m_storage.ownerCount(workspaceId) <= 1)
        return lastOwner();

    m_storage.setMemberRole(workspaceId, userId, *newRole);
    // The answer is the member's record read back after the change, which carries the name and
    // e-mail as well.
    for (const MemberRecord &record : m_storage.members(workspaceId))
        if (record.userId == userId)
            return HttpResponse::json(WireFormat::member(record));
    return HttpResponse::error(404, "Member not found.");
}

HttpResponse WorkspacesApi::removeMember(const HttpRequest &request, const Caller &caller)
{
    const auto member = m_access.membership(workspaceId(request), caller);
    if (!member)
        return member.failure();
    const std::string &workspaceId = member->workspaceId;
    const std::string userId = request.param(u"userId").toStdString();
    // Leaving skips the RemoveMembers check but still goes through the owner rules below.
    const bool leaving = userId == caller.userId; // anyone may leave
    if (!leaving) {
        if (auto refused = WorkspaceAccess::refusal(*member, WorkspaceAction::RemoveMembers))
            return *refused;
    }
    const auto targetRole = m_storage.memberRole(workspaceId, userId);
    if (!targetRole)
        return HttpResponse::error(404, "Member not found.");
    // This check only covers a non-owner removing someone else; a non-owner who is leaving cannot
    // be an owner.
    if (!leaving && member->role != "owner" && *targetRole == "owner")
        return HttpResponse::error(403, "Only owners can remove an owner.");
    // This rule also stops the last owner from leaving.
    if (*targetRole == "owner" && m_storage.ownerCount(workspaceId) <= 1)
        return lastOwner();
    m_storage.removeMember(workspaceId, userId);
    return HttpResponse::noContent();
}

void WorkspacesApi::createInvite(const HttpRequest &request, const Caller &caller, Reply reply)
{
    const auto invite = addInvite(request, caller);
    if (!invite) {
        reply(invite.failure());
        return;
    }
    // The answer says whether an e-mail went out: without an address or a relay none does, and
    // a relay that fails leaves the invite standing (its code can still be shared by hand).
    Json answer = WireFormat::invite(*invite);
    if (!invite->email || !m_mailer.configured()) {
        answer["emailSent"] = false;
        reply(HttpResponse::json(answer, 201));
        return;
    }
    const auto workspace = m_storage.workspace(invite->workspaceId);
    // A generic name is used when the workspace cannot be read.
    const MailMessage mail = inviteMail(*invite, workspace ? workspace->name : std::string("a workspace"));
    // The answer is captured by value and the lambda is mutable so the callback can set emailSent.
    // The invite stays in place whatever the outcome.
    m_mailer.send(mail, [answer, reply = std::move(reply)](SmtpMailer::Outcome outcome) mutable {
        answer["emailSent"] = outcome.sent;
        reply(HttpResponse::json(answer, 201));
    });
}

Result<InviteRecord> WorkspacesApi::addInvite(const HttpRequest &request, const Caller &caller)
{
    // Checks run in this order: membership (404), body and field types (400), the Invite
    // permission (403), then field values (400).
    const auto member = m_access.membership(workspaceId(request), caller);
    if (!member)
        return member.failure();
    const auto body = JsonBody::object(request);
    if (!body)
        return body.failure();
    FieldReader fields(*body);
    const auto inviteRole = fields.string("role", Need::Optional);
    const auto email = fields.string("email", Need::Optional);
    const auto name = fields.string("name", Need::Optional);
    const auto expiresIn = fields.integer("expiresIn", Need::Optional);
    const auto maxUses = fields.integer("maxUses", Need::Optional);
    if (!fields.ok())
        return fields.failure();
    if (auto refused = WorkspaceAccess::refusal(*member, WorkspaceAction::Invite))
        return *refused;

    InviteRecord invite;
    invite.role = inviteRole.value_or("member");
    // Invites cannot make owners, and a missing role means member.
    if (invite.role != "admin" && invite.role != "member" && invite.role != "viewer")
        return HttpResponse::error(400, "An invite's role must be admin, member or viewer.");
    if (email && !trimmed(*email).empty()) {
        invite.email = trimmed(*email);
        // An address only needs an '@' and at most 254 characters.
        if (invite.email->find('@') == std::string::npos || characterCount(*invite.email) > 254)
            return HttpResponse::error(400, "Enter a valid e-mail address, like name@example.com.");
    }
    if (name && !trimmed(*name).empty()) {
        invite.recipientName = trimmed(*name);
        // The recipient's name shares the workspace name's limit of 100.
        if (characterCount(*invite.recipientName) > kMaxWorkspaceName)
            return HttpResponse::error(400, "A name can be at most 100 characters long.");
    }
    if (expiresIn && (*expiresIn <= 0 || *expiresIn > kMaxInviteLifetimeSec))
        return HttpResponse::error(
            400, "\"expiresIn\" must be a number of seconds between 1 and 31536000 (a year).");
    if (maxUses && (*maxUses < 1 || *maxUses > kMaxInviteUses))
        return HttpResponse::error(400, "\"maxUses\" must be between 1 and 1000.");

    const std::int64_t now = m_clock.nowMs();
    invite.id = Ids::make("inv");
    invite.workspaceId = member->workspaceId;
    invite.code = Ids::inviteCode();
    invite.inviterId = caller.userId;
    invite.createdAt = now;
    // expiresIn is in seconds; e.g. 86400 gives expiresAt = now + 86,400,000 ms. Without it the
    // invite never expires.
    if (expiresIn)
        invite.expiresAt = now + *expiresIn * 1000;
    // maxUses defaults to a single use.
    invite.maxUses = int(maxUses.value_or(1));
    m_storage.insertInvite(invite);
    // Answers with the invite as read back from the store when it can be found there, else with
    // the record built here.
    return m_storage.inviteInWorkspace(invite.workspaceId, invite.id).value_or(invite);
}

HttpResponse WorkspacesApi::listInvites(const HttpRequest &request, const Caller &caller)
{
    const auto member = m_access.require(workspaceId(request), caller, WorkspaceAction::SeeInvites);
    if (!member)
        return member.failure();
    Json out = Json::array();
    // Only the invites the store reports as pending are listed.
    for (const InviteRecord &invite : m_storage.pendingInvites(member->workspaceId))
        out.push_back(WireFormat::invite(invite));
    return HttpResponse::json(out);
}

HttpResponse WorkspacesApi::revokeInvite(const HttpRequest &request, const Caller &caller)
{
    const auto member = m_access.require(workspaceId(request), caller, WorkspaceAction::RevokeInvites);
    if (!member)
        return member.failure();
    // A freshly created invite is known to the application by its code until it reloads,
    // so either names it.
    const std::string idOrCode = request.param(u"invite").toStdString();
    // The second lookup normalises the value as a code, the same way join does.
    auto invite = m_storage.inviteInWorkspace(member->workspaceId, idOrCode);
    if (!invite)
        invite = m_storage.inviteInWorkspace(member->workspaceId, Ids::normalizeInviteCode(idOrCode));
    // A revoked invite reads as not found, so revoking the same invite twice gives 404.
    if (!invite || invite->revoked)
        return HttpResponse::error(404, "Invite not found.");
    m_storage.revokeInvite(invite->id);
    return HttpResponse::noContent();
}

} // namespace tw::server
