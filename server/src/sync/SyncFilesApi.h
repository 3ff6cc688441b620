#pragma once

#include "api/Authenticator.h"
#include "api/WorkspaceAccess.h"
#include "sync/SyncBlobFiles.h"

namespace tw::server {

class Clock;
class SyncStore;

// The encrypted copies of the synced vaults: GET/PUT /api/sync/manifest and
// GET/PUT/DELETE /api/sync/file/:fileId, each with "?scope=workspace&workspaceId=<id>" (members
// of the workspace; viewers read only) or "?scope=personal" (the caller's own files). The server
// stores what it is sent and never sees a key or a path: files are named by their id.
//
// The manifest is versioned: a read answers its version as the ETag; a write with
// "If-Match: <version>" (or "If-None-Match: *" for the first one) is refused with 412 when
// another write came in between, so a device never drops what another uploaded meanwhile. A
// write without a precondition is still accepted, as older clients send it. A read with
// "If-None-Match: <version>" of the current version is answered 304 without the manifest.
class SyncFilesApi {
public:
    // A scope holds at most this much; a workspace's use is reported in its sync status.
    static constexpr std::int64_t kScopeLimit = 5368709120LL; // 5 GiB
    // The largest blob taken in one request (a note or a manifest, encrypted).
    static constexpr std::int64_t kBlobLimit = 16LL * 1024 * 1024;

    SyncFilesApi(SyncStore &storage, SyncBlobFiles &files, const Authenticator &auth,
        const WorkspaceAccess &access, const Clock &clock);
    void registerRoutes(Router &router);

    // The book-keeping name of a workspace's scope, as the status route sums it.
    static std::string workspaceScope(const std::string &workspaceId) { return "workspace:" + workspaceId; }

private:
    struct Target {
        std::string scope;
        bool mayWrite = false;
    };
    Result<Target> target(const HttpRequest &request, const Caller &caller) const;

    HttpResponse readManifest(const HttpRequest &request, const Caller &caller);
    HttpResponse writeManifest(const HttpRequest &request, const Caller &caller);
    HttpResponse readFile(const HttpRequest &request, const Caller &caller);
    HttpResponse writeFile(const HttpRequest &request, const Caller &caller);
    HttpResponse deleteFile(const HttpRequest &request, const Caller &caller);

    // Stores `body` as `name` when the scope's quota allows it.
    std::optional<HttpResponse> store(const Target &target, const std::string &name, const QByteArray &body);

    SyncStore &m_storage;
    SyncBlobFiles &m_files;
    const Authenticator &m_auth;
    const WorkspaceAccess &m_access;
    const Clock &m_clock;
};

} // namespace tw::server
