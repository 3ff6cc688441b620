#pragma once

#include "http/HttpResponse.h"
#include "storage/Records.h"

namespace tw::server {

// The JSON shapes the application reads, in one place so every route answers alike.
namespace WireFormat {

std::string isoTime(std::int64_t ms);
Json optionalTime(const std::optional<std::int64_t> &ms);

Json user(const UserRecord &user);
Json workspace(const WorkspaceRecord &workspace);
Json member(const MemberRecord &member);
Json invite(const InviteRecord &invite);
Json providerKey(const ProviderKeyRecord &key); // never includes the key itself
Json sync(const SyncRecord &sync);

// "First Last" with missing parts left out.
std::string fullName(const std::string &firstName, const std::string &lastName);

} // namespace WireFormat
} // namespace tw::server
