/*
 * Serves the guarded sync routes over one scope chosen by the query: the caller's personal scope,
 * or a workspace the caller belongs to, writable only when the caller's role allows syncing. Each
 * handler resolves the scope with target and checks the file id. Writes then go through store,
 * which checks the quota, writes the bytes through SyncBlobFiles and records the size in
 * SyncStore. The manifest also carries a version: a read answers it as an ETag or with 304, and a
 * write must name the current version before recordManifest moves it on.
 */
#include "SyncFilesApi.h"

#include "Clock.h"
#include "storage/SyncStore.h"

namespace tw::server {

using Method = HttpMethod;

namespace {

const std::string kManifest = "manifest";

// The id must be exactly 64 characters of 0-9 and a-f; upper-case hex is refused, so each id maps
// to a single file name.
bool isFileId(const QString &text)
{
    if (text.size() != 64)
        return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f')))
            return false;
    }
    return true;
}

// A manifest version as its ETag: the write's number and time, quoted ("7-1765880000000").
QByteArray etagOf(const SyncStore::ManifestVersion &version)
{
    // preconditionOf splits this text at its first dash to get back the number and the time.
    return '"' + QByteArray::number(version.number) + '-' + QByteArray::number(version.writtenAt) + '"';
}

// An entity tag without its weak mark and quotes.
QByteArray bareTag(QByteArray tag)
{
    tag = tag.trimmed();
    // A weak tag W/"7-..." is compared as if it were strong; the quotes come off only when both
    // are present, so a bare 7 passes through as 7.
    if (tag.startsWith("W/"))
        tag = tag.mid(2);
    if (tag.size() >= 2 && tag.startsWith('"') && tag.endsWith('"'))
        tag = tag.mid(1, tag.size() - 2);
    return tag;
}

// What a manifest write requires of the current version: nothing (no precondition), a number
// (with the write's time when the tag carries one; clients of the first servers send the number
// alone), or a refusal for a precondition this server does not read.
struct Precondition {
    std::optional<std::int64_t> expected;
    std::optional<std::int64_t> writtenAt;
    bool malformed = false;

    // With no expected number, any version passes. Otherwise the numbers must match, and the times
    // must match too when the tag had one: If-Match "7" holds for any version 7, but
    // "7-1765880000000" holds only for the version 7 written at that millisecond.
    bool heldBy(const SyncStore::ManifestVersion &current) const
    {
        return !expected || (*expected == current.number && (!writtenAt || *writtenAt == current.writtenAt));
    }
};

Precondition preconditionOf(const HttpRequest &request)
{
    // If-None-Match: * asks that no manifest exist yet; expected 0 holds only while the scope's
    // version number is 0, which readManifest also treats as no manifest. This header is checked
    // first, so when both headers are sent, If-Match is ignored.
    if (request.ifNoneMatch.trimmed() == "*")
        return Precondition { 0, std::nullopt, false };
    const QByteArray tag = bareTag(request.ifMatch);
    // A missing or empty If-Match leaves the write unconditional.
    if (tag.isEmpty())
        return {};
    const qsizetype dash = tag.indexOf('-');
    bool numberOk = false;
    bool timeOk = true;
    // The text before the first dash is the number and the text after it is the time. "7" gives 7
    // with no time; "7-abc" fails on the time; "-5" leaves an empty number and is malformed, as is
    // any negative number.
    const std::int64_t number = tag.left(dash < 0 ? tag.size() : dash).toLongLong(&numberOk);
    std::optional<std::int64_t> writtenAt;
    if (dash >= 0)
        writtenAt = tag.mid(dash + 1).toLongLong(&timeOk);
    if (!numberOk || !timeOk || number < 0)
        return Precondition { std::nullopt, std::nullopt, true };
    return Precondition { number, writtenAt, false };
}

// Whether an If-None-Match header names the current manifest: a reader that holds that version
// is answered 304 with no body.
bool alreadyHeld(const QByteArray &ifNoneMatch, const QByteArray &etag)
{
    if (ifNoneMatch.trimmed().isEmpty())
        return false;
    const QByteArray current = bareTag(etag);
    // Each comma-separated tag is compared without its weak mark and quotes, so
    // W/"7-1765880000000" matches the ETag "7-1765880000000"; * matches whatever version exists.
    for (const QByteArray &tag : ifNoneMatch.split(',')) {
        if (tag.trimmed() == "*" || bareTag(tag) == current)
            return true;
    }
    return false;
}

HttpResponse withEtag(HttpResponse response, const SyncStore::ManifestVersion &version)
{
    response.etag = etagOf(version);
    return response;
}

} // namespace

SyncFilesApi::SyncFilesApi(SyncStore &storage, SyncBlobFiles &files, const Authenticator &auth,
    const WorkspaceAccess &access, const Clock &clock)
    : m_storage(storage)
    , m_files(files)
    , m_auth(auth)
    , m_access(access)
    , m_clock(clock)
{
}

void SyncFilesApi::registerRoutes(Router &router)
{
    // Wraps a member handler in the authenticator's guard, so each route here runs only with a
    // resolved Caller and receives it as its second argument.
    const auto guarded = [this](HttpResponse (SyncFilesApi::*handler)(const HttpRequest &, const Caller &)) {
        return m_auth.guard([this, handler](const HttpRequest &r, const Caller &caller) {
            return (this->*handler)(r, caller);
        });
    };
    router.add(Method::Get, "/api/sync/manifest", guarded(&SyncFilesApi::readManifest));
    // Only the two PUT routes pass kBlobLimit as their body limit.
    router.add(Method::Put, "/api/sync/manifest", guarded(&SyncFilesApi::writeManifest), kBlobLimit);
    router.add(Method::Get, "/api/sync/file/:fileId", guarded(&SyncFilesApi::readFile));
    router.add(Method::Put, "/api/sync/file/:fileId", guarded(&SyncFilesApi::writeFile), kBlobLimit);
    router.add(Method::Delete, "/api/sync/file/:fileId", guarded(&SyncFilesApi::deleteFile));
}

Result<SyncFilesApi::Target> SyncFilesApi::target(const HttpRequest &request, const Caller &caller) const
{
    const QString scope = request.queryValue(QStringLiteral("scope"));
    // The personal scope needs no membership check and is always writable; its key is built from
    // the caller's id, never from the request.
    if (scope == QLatin1String("personal"))
        return Target { "personal:" + caller.userId, true };
    if (scope != QLatin1String("workspace"))
        return HttpResponse::error(
            400, "Add the scope to the address: ?scope=personal or ?scope=workspace&workspaceId=<id>.");
    const std::string workspaceId = request.queryValue(QStringLiteral("workspaceId")).toStdString();
    if (workspaceId.empty())
        return HttpResponse::error(400, "Add the workspace to the address: &workspaceId=<id>.");
    // View rights are needed to reach the scope at all; write rights are worked out separately, so
    // viewers can still read.
    const auto member = m_access.require(workspaceId, caller, WorkspaceAction::View);
    if (!member)
        return member.failure();
    // refusal returns something when WriteSync is denied, so mayWrite is true only when no refusal
    // comes back.
    const bool mayWrite = !WorkspaceAccess::refusal(*member, WorkspaceAction::WriteSync);
    return Target { workspaceScope(workspaceId), mayWrite };
}

HttpResponse SyncFilesApi::readManifest(const HttpRequest &request, const Caller &caller)
{
    const auto where = target(request, caller);
    if (!where)
        return where.failure();
    const SyncStore::ManifestVersion version = m_storage.manifestVersion(where->scope);
    // Version 0 means nothing was ever recorded for the scope; it is answered 204 before any
    // If-None-Match check.
    if (version.number == 0)
        return HttpResponse::noContent();
    // A device that read this version before keeps its decrypted copy; sending the manifest
    // again (2.5 MB for 10,000 notes) would only make it download, decrypt and parse it again.
    if (alreadyHeld(request.ifNoneMatch, etagOf(version)))
        return withEtag(HttpResponse::notModified(), version);
    // The version comes from SyncStore and the bytes come from disk; a recorded version whose file
    // cannot be read is a 500, not a 404.
    auto bytes = m_files.read(where->scope, kManifest);
    if (!bytes)
        return HttpResponse::error(500, "The stored manifest could not be read.");
    return withEtag(HttpResponse::bytes(std::move(*bytes)), version);
}

HttpResponse SyncFilesApi::writeManifest(const HttpRequest &request, const Caller &caller)
{
    const auto where = target(request, caller);
    if (!where)
        return where.failure();
    if (!where->mayWrite)
        return HttpResponse::error(403, "Viewers cannot change the workspace's synced vault.");
    const Precondition precondition = preconditionOf(request);
    if (precondition.malformed)
        return HttpResponse::error(
            400, "If-Match must be a manifest version as the server sent it (its ETag).");
    // The precondition is checked before any bytes are written, so a stale write gets 412 and
    // leaves the stored manifest untouched.
    if (!precondition.heldBy(m_storage.manifestVersion(where->scope)))
        return HttpResponse::error(412, "The manifest changed since it was read. Read it again and merge.");
    if (auto refused = store(*where, kManifest, request.body))
        return *refused;
    // The blob is in place; the version moves only when no other write got in meanwhile (the
    // front runs handlers one at a time, so the check above still holds here).
    const auto version
        = m_storage.recordManifest(where->scope, request.body.size(), precondition.expected, m_clock.nowMs());
    if (!version)
        return HttpResponse::error(412, "The manifest changed since it was read. Read it again and merge.");
    return withEtag(HttpResponse::noContent(), *version);
}

HttpResponse SyncFilesApi::readFile(const HttpRequest &request, const Caller &caller)
{
    const auto where = target(request, caller);
    if (!where)
        return where.failure();
    const QString fileId = request.param(u"fileId");
    if (!isFileId(fileId))
        return HttpResponse::error(400, "A file id is 64 lower-case hexadecimal characters.");
    const std::string name = fileId.toStdString();
    // Whether the file exists is decided by SyncStore's record, not by the disk: an id with no
    // recorded size gets 404 even if a file is there.
    if (!m_storage.blobSize(where->scope, name))
        return HttpResponse::error(404, "No such file in the synced vault.");
    auto bytes = m_files.read(where->scope, name);
    if (!bytes)
        return HttpResponse::error(500, "The stored file could not be read.");
    return HttpResponse::bytes(std::move(*bytes));
}

HttpResponse SyncFilesApi::writeFile(const HttpRequest &request, const Caller &caller)
{
    const auto where = target(request, caller);
    if (!where)
        return where.failure();
    if (!where->mayWrite)
        return HttpResponse::error(403, "Viewers cannot change the workspace's synced vault.");
    const QString fileId = request.param(u"fileId");
    if (!isFileId(fileId))
        return HttpResponse::error(400, "A file id is 64 lower-case hexadecimal characters.");
    if (auto refused = store(*where, fileId.toStdString(), request.body))
        return *refused;
    return HttpResponse::noContent();
}

HttpResponse SyncFilesApi::deleteFile(const HttpRequest &request, const Caller &caller)
{
    const auto where = target(request, caller);
    if (!where)
        return where.failure();
    if (!where->mayWrite)
        return HttpResponse::error(403, "Viewers cannot change the workspace's synced vault.");
    const QString fileId = request.param(u"fileId");
    if (!isFileId(fileId))
        return HttpResponse::error(400, "A file id is 64 lower-case hexadecimal characters.");
    const std::string name = fileId.toStdString();
    if (!m_storage.blobSize(where->scope, name))
        return HttpResponse::error(404, "No such file in the synced vault.");
    // Both the bytes and the size record are dropped, so the blob no longer counts toward
    // scopeUsage.
    m_files.remove(where->scope, name);
    m_storage.forgetBlob(where->scope, name);
    return HttpResponse::noContent();
}

std::optional<HttpResponse> SyncFilesApi::store(
    const Target &target, const std::string &name, const QByteArray &body)
{
    // An empty body is refused, so every stored blob has at least one byte.
    if (body.isEmpty())
        return HttpResponse::error(400, "Send the encrypted bytes as the request body.");
    // The size of the blob being replaced is subtracted, so an overwrite counts only the
    // difference. With 5 GiB − 100 bytes in use, replacing a 300-byte blob with a 350-byte one
    // gives 5 GiB − 50 and passes; a new 350-byte blob would go over kScopeLimit and get 413.
    const std::int64_t replaced = m_storage.blobSize(target.scope, name).value_or(0);
    if (m_storage.scopeUsage(target.scope) - replaced + body.size() > kScopeLimit)
        return HttpResponse::error(413, "The synced vault is full: 5 GB are stored already.");
    QString error;
    // Only the manifest is written durably, and its flush also carries every file blob written
    // before it.
    if (!m_files.write(target.scope, name, body, name == kManifest, &error))
        return HttpResponse::error(500, "The file could not be stored: " + error.toStdString());
    // The size is recorded only after the bytes are in place, so a failed write leaves the earlier
    // record and the quota use unchanged.
    m_storage.recordBlob(target.scope, name, body.size(), m_clock.nowMs());
    return std::nullopt;
}

} // namespace tw::server
