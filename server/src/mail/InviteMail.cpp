/*
 * Builds the invitation mail from an invite record and a workspace name. Every name a user typed
 * is flattened to one line before it goes into the subject or the body. Optional fields choose
 * between fixed wordings.
 */
#include "InviteMail.h"

#include <QDateTime>
#include <QLocale>

namespace tw::server {

namespace {

// Names are one line wherever they appear, so a typed line break cannot fake a line of its own.
std::string oneLine(const std::string &text)
{
    std::string out = text;
    for (char &c : out)
        if (c == '\r' || c == '\n')
            c = ' ';
    return out;
}

} // namespace

MailMessage inviteMail(const InviteRecord &invite, const std::string &workspace)
{
    const std::string workspaceName = oneLine(workspace);
    // An empty inviter name falls back to the generic "A teammate".
    const std::string inviter
        = invite.inviterName.empty() ? std::string("A teammate") : oneLine(invite.inviterName);
    MailMessage mail;
    // With no address on the invite, the recipient is empty, and SmtpMailer's address check
    // refuses that.
    mail.to = invite.email.value_or("");
    mail.subject = inviter + " invited you to " + workspaceName + " on Tarnwick";
    std::string body;
    body += invite.recipientName ? "Hello " + oneLine(*invite.recipientName) + ",\n\n"
                                 : std::string("Hello,\n\n");
    body += inviter + " invited you to join the workspace \"" + workspaceName + "\" on Tarnwick as "
        + (invite.role == "admin" ? "an admin" : "a " + invite.role) + ".\n\n";
    body += "Your invite code: " + invite.code + "\n\n";
    body += "To join, open Tarnwick, choose the workspace switcher, then \"Join workspace\", and enter the "
            "code.\n";
    if (invite.expiresAt) {
        const QDateTime expiry = QDateTime::fromMSecsSinceEpoch(*invite.expiresAt, Qt::UTC);
        // The C locale keeps month names in English whatever the server's locale is.
        body += "The code works until "
            + QLocale::c().toString(expiry, QStringLiteral("d MMMM yyyy, hh:mm")).toStdString() + " UTC.\n";
    }
    body += "\nIf you did not expect this invitation, you can ignore this message.\n";
    mail.body = std::move(body);
    return mail;
}

} // namespace tw::server
