#include "SyncApi.h"

#include "Clock.h"
#include "Ids.h"
#include "api/WireFormat.h"
#include "http/JsonBody.h"
#include "storage/SyncStore.h"
#include "sync/SyncFilesApi.h"

namespace tw::server {

using Method = HttpMethod;

SyncApi::SyncApi(
    SyncStore &storage, const Authenticator &auth, const WorkspaceAccess &access, const Clock &clock)
    : m_storage(storage)
    , m_auth(auth)
    , m_access(access)
    , m_clock(clock)
{
}

void SyncApi::registerRoutes(Router &router)
{
    router.add(Method::Get, "/api/sync/status",
        m_auth.guard([this](const HttpRequest &r, const Caller &caller) { return status(r, caller); }));
    router.add(Method::Post, "/api/sync/setup",
        m_auth.guard([this](const HttpRequest &r, const Caller &caller) { return setup(r, caller); }));
}

HttpResponse SyncApi::status(const HttpRequest &request, const Caller &caller)
{
    const std::string workspaceId = request.queryValue(QStringLiteral("workspaceId")).toStdString();
    if (workspaceId.empty())
        return HttpResponse::error(400, "Add the workspace to the address: ?workspaceId=<id>.");
    const auto member = m_access.require(workspaceId, caller, WorkspaceAction::View);
    if (!member)
        return member.failure();
    SyncRecord record = m_storage.syncStatus(workspaceId);
    record.storageUsed = m_storage.scopeUsage(SyncFilesApi::workspaceScope(workspaceId));
    return HttpResponse::json(WireFormat::sync(record));
}

HttpResponse SyncApi::setup(const HttpRequest &request, const Caller &caller)
{
    const auto body = JsonBody::object(request);
    if (!body)
        return body.failure();
    FieldReader fields(*body);
    const auto workspaceId = fields.string("workspaceId", Need::Required);
    if (!fields.ok())
        return fields.failure();
    const auto member = m_access.require(*workspaceId, caller, WorkspaceAction::SetUpSync);
    if (!member)
        return member.failure();
    // A second set-up would replace the salt and make every copy already uploaded unreadable,
    // so it is refused; members unlock with the passphrase chosen the first time.
    const std::string salt = Ids::randomHex(16);
    if (!m_storage.setupSync(*workspaceId, salt, m_clock.nowMs()))
        return HttpResponse::error(409,
            "Sync is already set up for this workspace. Unlock it with the workspace's sync passphrase.");
    return HttpResponse::json(Json { { "salt", salt }, { "configured", true }, { "enabled", true } });
}

} // namespace tw::server
