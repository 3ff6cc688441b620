/*
 * Backs the invite dialog. It holds form fields with change-only setters, a fixed role table
 * chosen by index, and the result filled in from the backend's answer. submit sends one invite
 * request for the active workspace and needs setInputs to have supplied stores and services. While
 * a request is out, canSubmit is false, so a second submit is ignored. On success the form is
 * cleared but the result stays until clear().
 */
#include "agents/views/InviteDialogModel.h"

#include "cloud/BackendClient.h"
#include "model/stores/Stores.h"

namespace tw::agents {

namespace {

struct RoleChoice {
    const char *value;
    const char *label;
};
// Order matters: roleIndex selects an entry, and the default index 1 is member.
constexpr RoleChoice roleChoices[] = {
    { "admin", "Admin — can manage members and settings" },
    { "member", "Member — can create and view tasks" },
    { "viewer", "Viewer — read-only access" },
};

// Returns the trimmed text, or nullopt when it is blank, so blank fields are left out of the
// request instead of sent empty.
std::optional<QString> nonEmpty(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

} // namespace

InviteDialogModel::InviteDialogModel(QObject *parent)
    : QObject(parent)
{
}

void InviteDialogModel::setInputs(stores::Stores *stores, AgentServices *services)
{
    // Both are held through QPointer, so submit stops doing anything once either has been
    // destroyed.
    m_stores = stores;
    m_services = services;
    m_areas.setStores(stores);
}

void InviteDialogModel::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit formChanged();
}

void InviteDialogModel::setEmail(const QString &email)
{
    if (m_email == email)
        return;
    m_email = email;
    emit formChanged();
}

void InviteDialogModel::setRoleIndex(int index)
{
    // Out-of-range indexes are ignored, which keeps roleChoices[m_roleIndex] in submit inside the
    // table.
    if (index < 0 || index >= int(std::size(roleChoices)) || m_roleIndex == index)
        return;
    m_roleIndex = index;
    emit formChanged();
}

QStringList InviteDialogModel::roleLabels() const
{
    QStringList labels;
    for (const auto &choice : roleChoices)
        labels << QString::fromUtf8(choice.label);
    return labels;
}

QString InviteDialogModel::emailHint() const
{
    return nameRequired() ? QStringLiteral("No email? Copy the invite code and share it directly.")
                          : QStringLiteral("We'll send them an email with their invite code.");
}

QString InviteDialogModel::submitText() const
{
    if (m_sending)
        return QStringLiteral("Sending…");
    return nameRequired() ? QStringLiteral("Create invite") : QStringLiteral("Send invite");
}

bool InviteDialogModel::canSubmit() const
{
    // A name or an email is enough. Only when both are blank is submit disabled.
    return !m_sending && !(m_name.trimmed().isEmpty() && m_email.trimmed().isEmpty());
}

void InviteDialogModel::submit()
{
    if (!canSubmit() || !m_stores || !m_services)
        return;
    const QString workspaceId = m_stores->workspaces().activeWorkspaceId();
    cloud::InviteRequest request;
    request.role = QString::fromLatin1(roleChoices[m_roleIndex].value);
    request.email = nonEmpty(m_email);
    request.name = nonEmpty(m_name);
    request.expiresIn = expiresInSeconds;
    // Setting this before the call makes canSubmit false and shows "Sending…" until the reply
    // arrives.
    m_sending = true;
    m_error.clear();
    emit formChanged();
    m_services->backend()
        .workspaces()
        .createInvite(workspaceId, request)
        .then(this, [this, request](const cloud::Reply<cloud::CreatedInvite> &reply) {
            // Cleared first so the failure and success paths both leave the form usable again.
            m_sending = false;
            if (!reply.ok()) {
                const QString message = reply.error().message();
                // An empty server message is replaced by a fixed text, so the shown error is never
                // blank.
                m_error = message.isEmpty() ? QStringLiteral("Failed to create invite") : message;
                emit formChanged();
                return;
            }
            const cloud::CreatedInvite &made = reply.value();
            cloud::InviteRecord invite;
            invite.id = made.code; // the answer has no id: the code stands for it
            invite.code = made.code;
            // Fields missing from the answer fall back to the values in the request.
            invite.role = made.role.isEmpty() ? request.role : made.role;
            invite.email = made.email ? made.email : request.email;
            invite.recipientName = made.recipientName ? made.recipientName : request.name;
            invite.expiresAt = made.expiresAt;
            invite.maxUses = made.maxUses;
            invite.useCount = 0;
            // Without stores, the creation time is left empty.
            invite.createdAt = m_stores ? m_stores->clock().nowIso() : QString();
            m_created = true;
            m_createdCode = made.code;
            m_resultText = request.email
                ? QStringLiteral("Invite sent to %1. They'll receive an email with their invite code.")
                      .arg(*request.email)
                : QStringLiteral("Invite created. Share the code below with your teammate.");
            // The area names are read before clearForm empties the choice.
            m_createdAreaNames = m_areas.chosenNames();
            clearForm();
            emit resultChanged();
            emit inviteCreated(invite);
        });
}

void InviteDialogModel::clearForm()
{
    m_name.clear();
    m_email.clear();
    // 1 is the member entry of roleChoices, the same as the field's default.
    m_roleIndex = 1;
    m_error.clear();
    m_areas.clearChoice();
    emit formChanged();
}

void InviteDialogModel::clear()
{
    // clear also resets the result. clearForm alone keeps it, so the success view survives the
    // form reset after submit.
    clearForm();
    m_created = false;
    m_resultText.clear();
    m_createdCode.clear();
    m_createdAreaNames.clear();
    emit resultChanged();
}

} // namespace tw::agents
