#include "InviteMail.h"

#include <QDateTime>
#include <QLocale>

namespace tw::server {

MailMessage inviteMail(const InviteRecord &invite, const std::string &workspaceName)
{
    const std::string inviter = invite.inviterName.empty() ? std::string("A teammate") : invite.inviterName;
    MailMessage mail;
    mail.to = invite.email.value_or("");
    mail.subject = inviter + " invited you to " + workspaceName + " on Tarnwick";
    std::string body;
    body += invite.recipientName ? "Hello " + *invite.recipientName + ",\n\n" : std::string("Hello,\n\n");
    body += inviter + " invited you to join the workspace \"" + workspaceName + "\" on Tarnwick as "
        + (invite.role == "admin" ? "an admin" : "a " + invite.role) + ".\n\n";
    body += "Your invite code: " + invite.code + "\n\n";
    body += "To join, open Tarnwick, choose the workspace switcher, then \"Join workspace\", and enter the "
            "code.\n";
    if (invite.expiresAt) {
        const QDateTime expiry = QDateTime::fromMSecsSinceEpoch(*invite.expiresAt, Qt::UTC);
        body += "The code works until "
            + QLocale::c().toString(expiry, QStringLiteral("d MMMM yyyy, hh:mm")).toStdString() + " UTC.\n";
    }
    body += "\nIf you did not expect this invitation, you can ignore this message.\n";
    mail.body = std::move(body);
    return mail;
}

} // namespace tw::server
