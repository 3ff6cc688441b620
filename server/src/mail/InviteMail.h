#pragma once

#include "mail/MailMessage.h"
#include "storage/Records.h"

namespace tw::server {

// The plain-text invitation sent to an invite's address: who invites, to which workspace, in
// which role, the code and where to type it.
MailMessage inviteMail(const InviteRecord &invite, const std::string &workspaceName);

} // namespace tw::server
