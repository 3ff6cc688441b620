/*
 * Carries out one sync of one scope as a chain of asynchronous steps continued on the engine's
 * thread. It scans the vault and reads the device's record on a worker, reads the remote manifest
 * (reusing the cached one when the server answers unchanged), then compares. It fetches remote
 * copies that lose conflicts, uploads in a bounded window, fetches downloads, writes downloads and
 * conflict copies through the file service, and uploads the copies. Finally it writes the manifest
 * only if the server's version still matches, saves the record and finishes. fail and succeed end
 * the run. The ScopeMemory carries the record, its file stamp, scan state and the decoded remote
 * manifest on to the next run of the scope.
 */
#include "SyncRun.h"

#include "VaultScan.h"
#include "cloud/BackendClient.h"
#include "host/FileService.h"
#include "host/ScopedFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <variant>

namespace tw::cloud::sync {

namespace {

// Any other scope text is treated as the personal scope, both here and in syncedManifestPath.
const QString workspaceScope = QStringLiteral("workspace");

using Decoded = std::variant<SyncManifest, QString>;

// The remote manifest from its blob: decrypted, parsed and checked, or why it cannot be used.
Decoded decodeManifest(const SyncKeyPtr &key, const QByteArray &blob)
{
    // Checks run in order, decrypt, parse, then path and id rules, and the first failure is the
    // answer. Runs on a worker thread.
    const auto plain = SyncCrypto::decrypt(*key, blob);
    if (!plain)
        return QStringLiteral("Could not decrypt the remote manifest: wrong passphrase or damaged data.");
    auto manifest = SyncManifest::fromJson(*plain);
    if (!manifest)
        return QStringLiteral("The remote manifest is not a manifest this version can read.");
    if (const auto problem = SyncPlan::remoteProblem(*manifest))
        return *problem;
    return std::move(*manifest);
}

// Nothing when the file cannot be opened or the read fails; an empty file gives empty bytes, not
// nothing.
std::optional<QByteArray> readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// What the local writes of a run did, on the file worker.
struct LocalWrites {
    QList<QString> written; // downloads now on disk
    struct Copy {
        ManifestEntry entry;
        QByteArray bytes;
    };
    QList<Copy> copies; // conflict copies now on disk
    QString error;
};

// Writes `bytes` (UTF-8 text) at `path`, creating its folder; a failure to create the folder is
// left to the write to report.
host::Status writeNote(const QString &path, const QByteArray &bytes)
{
    // The folder result is ignored on purpose; a missing folder shows up as the write's error.
    host::files::createFolder(QFileInfo(path).absolutePath(), true);
    return host::files::writeTextFile(path, QString::fromUtf8(bytes));
}

} // namespace

// What the scan on the worker thread hands back.
struct SyncRun::Scanned {
    SyncManifest local;
    SyncManifest synced; // the device's record of its last agreement with the server
    FileStamp syncedStamp; // the record file's, when it was read
    ScanMemory scan;
};

// Without memory from the engine, a fresh ScopeMemory is used, so the record is read and the vault
// scanned from scratch.
SyncRun::SyncRun(BackendClient &backend, host::FileService &files, SyncRunRequest request,
    ProgressSink progress, QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_files(files)
    , m_request(std::move(request))
    , m_progress(std::move(progress))
    , m_scope(m_request.scope == workspaceScope ? SyncScope::workspace(m_request.workspaceId)
                                                : SyncScope::personal())
    , m_memory(m_request.memory ? m_request.memory : std::make_shared<ScopeMemory>())
{
}

SyncRun::~SyncRun() = default;

// One record per scope and owner: the name is the first 32 hex digits of the SHA-256 of
// "scope:owner". The owner is the workspace id for the workspace scope and the account id
// otherwise.
QString SyncRun::syncedManifestPath(const SyncRunRequest &request)
{
    const QString owner = request.scope == workspaceScope ? request.workspaceId : request.accountId;
    const QString name = SyncCrypto::sha256Hex((request.scope + u':' + owner).toUtf8()).left(32);
    return VaultScan::rootPath(request.vaultPath, QStringLiteral("keelhouse/sync")) + u'/' + name
        + QStringLiteral(".json");
}

// next is always called, synchronously when there is no token source. The token is replaced only
// by a non-empty result; a cancelled future or an empty answer keeps the previous one.
void SyncRun::withToken(std::function<void()> next)
{
    if (!m_request.tokenSource) {
        next();
        return;
    }
    // The identity service hands out its current token (refreshed when it ran out), so a run
    // longer than one token's life goes on; without one the request goes with the last token.
    auto *watcher = new QFutureWatcher<std::optional<QString>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, next = std::move(next)] {
        watcher->deleteLater();
        const auto future = watcher->future();
        if (!future.isCanceled() && future.resultCount() > 0) {
            const std::optional<QString> token = future.result();
            if (token && !token->isEmpty())
                m_request.token = *token;
        }
        next();
    });
    watcher->setFuture(m_request.tokenSource());
}

void SyncRun::report(const SyncProgress &progress)
{
    if (m_progress)
        m_progress(progress);
}

// A second failure, or one after the run finished, emits nothing, so finished is not sent twice by
// fail. An empty message becomes a generic one.
void SyncRun::fail(const QString &message)
{
    if (m_finished)
        return;
    m_finished = true;
    const QString text = message.isEmpty() ? QStringLiteral("Unknown sync error") : message;
    report(SyncProgress::error(text));
    emit finished(false, text);
}

void SyncRun::start()
{
    // Both checks come before any progress or disk access, so a refused run leaves memory
    // untouched.
    if (m_request.scope == workspaceScope && m_request.workspaceId.isEmpty()) {
        fail(QStringLiteral("workspaceId is required for workspace sync"));
        return;
    }
    if (!m_request.key) {
        fail(QStringLiteral("Sync is locked."));
        return;
    }
    m_root = VaultScan::rootPath(m_request.vaultPath, m_request.rootFolder);
    report(SyncProgress::of(QStringLiteral("scanning")));
    const QString recordPath = syncedManifestPath(m_request);
    const QString root = m_root;
    const QString now = m_request.nowIso;
    // The record is read again only when its file changed since this device last read or wrote
    // it, and the scan reads only the notes that changed since the last scan.
    const std::optional<SyncManifest> knownRecord = m_memory->synced;
    const FileStamp knownStamp = m_memory->syncedStamp;
    // The worker lambda copies everything it needs and does not touch `this`; the scan memory
    // travels by value and comes back in the result.
    QtConcurrent::run([recordPath, root, now, knownRecord, knownStamp,
                          scanMemory = m_memory->scan]() mutable {
        Scanned result;
        result.syncedStamp = FileStamp::of(QFileInfo(recordPath));
        // The record is reused when the stamp matches. When it is missing or is not a manifest,
        // `synced` stays empty, so no file has a base and any difference is settled by time as a
        // conflict.
        if (knownRecord && result.syncedStamp == knownStamp) {
            result.synced = *knownRecord;
        } else if (const auto bytes = readBytes(recordPath)) {
            if (auto read = SyncManifest::fromJson(*bytes))
                result.synced = std::move(*read);
        }
        result.local = VaultScan::scan(root, result.synced, now, &scanMemory);
        result.scan = std::move(scanMemory);
        return result;
    }).then(this, [this](Scanned result) { scanned(std::move(result)); });
}

void SyncRun::scanned(Scanned result)
{
    m_local = std::move(result.local);
    // The run keeps its own base copy, because the memory's record is replaced if the record is
    // saved later.
    m_base = result.synced;
    m_memory->synced = std::move(result.synced);
    m_memory->syncedStamp = result.syncedStamp;
    m_memory->scan = std::move(result.scan);
    // m_localHashes tracks the content each id has in the vault as the run goes on; uploads,
    // downloads and conflict copies update it, and saveSyncedManifest reads it.
    for (auto it = m_local.files.cbegin(); it != m_local.files.cend(); ++it)
        m_localHashes.insert(it.key(), it->contentHash);
    // A manifest this device already holds, authenticated with this key, is not sent again.
    const QByteArray known = m_memory->holdsRemoteFor(m_request.key) ? m_memory->remoteVersion : QByteArray();
    withToken([this, known] {
        m_backend.sync()
            .readManifestVersioned(m_scope, m_request.token, known)
            .then(this, [this](const Reply<SyncApi::VersionedManifest> &reply) { manifestRead(reply); });
    });
}

void SyncRun::manifestRead(const Reply<SyncApi::VersionedManifest> &reply)
{
    // Three answers: unchanged, where the cached manifest is reused; no blob, where the server has
    // no manifest yet; and a blob to decode.
    if (!reply) {
        fail(reply.error().message());
        return;
    }
    const SyncApi::VersionedManifest &answer = reply.value();
    if (answer.unchanged) {
        // The server said unchanged but the cache no longer holds that manifest for this key, so
        // there is nothing to compare against.
        if (!m_memory->holdsRemoteFor(m_request.key)) {
            fail(QStringLiteral("Failed to fetch manifest: 304"));
            return;
        }
        m_remoteVersion = answer.version;
        m_remote = m_memory->remote;
        compared();
        return;
    }
    if (!answer.blob) {
        m_memory->forgetRemote();
        // m_remoteVersion stays empty here, which makes pushManifest write a manifest even when
        // nothing was uploaded.
        m_remote = SyncManifest { m_request.nowIso, {} };
        compared();
        return;
    }
    m_remoteVersion = answer.version;
    // Decoding runs on a worker; only a manifest that passes every check is remembered with its
    // version.
    QtConcurrent::run(decodeManifest, m_request.key, *answer.blob).then(this, [this](Decoded decoded) {
        if (auto *problem = std::get_if<QString>(&decoded)) {
            fail(*problem);
            return;
        }
        m_remote = std::get<SyncManifest>(std::move(decoded));
        m_memory->rememberRemote(m_request.key, m_remoteVersion, m_remote);
        compared();
    });
}

void SyncRun::compared()
{
    m_plan = SyncPlan::compare(m_local, m_remote, m_base, m_request.conflictLabel);
    // The remote copies that lose a conflict are fetched first, before the uploads replace them.
    QList<QString> losers;
    // Only local-wins conflicts need the remote bytes now: the upload will overwrite the server's
    // copy, and those bytes become the conflict copy. Remote-wins copies come from the local file
    // in writeLocal.
    for (const SyncConflict &conflict : std::as_const(m_plan.conflicts)) {
        if (conflict.localWins)
            losers.append(conflict.fileId);
    }
    fetchEach(losers, 0, false, [this] { startUploads(); });
}

// Fetches the ids one after another, each step starting from the previous one's reply, and calls
// `then` after the last. `shown` decides whether progress is reported.
void SyncRun::fetchEach(const QList<QString> &ids, int index, bool shown, std::function<void()> then)
{
    if (index >= ids.size()) {
        then();
        return;
    }
    const QString id = ids.at(index);
    const ManifestEntry entry = m_remote.files.value(id);
    if (shown)
        report(SyncProgress::transfer(QStringLiteral("downloading"), index, int(ids.size()), entry.path));
    // The token is refreshed before each file, so a long list outlives one token.
    withToken([=, this] { readFetched(ids, index, shown, then); });
}

void SyncRun::readFetched(const QList<QString> &ids, int index, bool shown, std::function<void()> then)
{
    const QString id = ids.at(index);
    const ManifestEntry entry = m_remote.files.value(id);
    // The bytes are decrypted on a worker and must hash to the manifest's contentHash. A mismatch
    // fails the whole run before anything local is written. Accepted bytes wait in m_fetched for
    // writeLocal.
    m_backend.sync()
        .readFile(id, m_scope, m_request.token)
        .then(this, [=, this](const Reply<QByteArray> &reply) {
            if (!reply) {
                const CallError &error = reply.error();
                // API errors name the status and the path; transport errors pass their own
                // message.
                fail(error.isApiError()
                        ? QStringLiteral("Download failed (%1): %2").arg(error.status()).arg(entry.path)
                        : error.message());
                return;
            }
            QtConcurrent::run([key = m_request.key, blob = reply.value(),
                                  hash = entry.contentHash]() -> std::optional<QByteArray> {
                auto plain = SyncCrypto::decrypt(*key, blob);
                if (!plain || SyncCrypto::sha256Hex(*plain) != hash)
                    return std::nullopt;
                return plain;
            }).then(this, [=, this](std::optional<QByteArray> plain) {
                if (!plain) {
                    fail(QStringLiteral(
                        "%1 could not be decrypted or does not match the manifest; nothing was "
                        "written.")
                             .arg(entry.path));
                    return;
                }
                m_fetched.insert(id, *plain);
                fetchEach(ids, index + 1, shown, then);
            });
        });
}

void SyncRun::startUploads()
{
    // The counters are reset before the window fills: next id to start, uploads in flight, uploads
    // landed.
    m_nextUpload = 0;
    m_uploadsInFlight = 0;
    m_uploadsDone = 0;
    fillUploadWindow();
}

// A few uploads go at once: one at a time, each note waited for its read, its encryption and a
// round trip before the next began. The manifest that lists them is written only after the last
// one landed, so the order in which they land does not matter.
void SyncRun::fillUploadWindow()
{
    // After a failure no new upload starts; the ones in flight see m_finished and stop.
    if (m_finished)
        return;
    const QList<QString> &ids = m_plan.uploads;
    while (m_uploadsInFlight < kUploadWindow && m_nextUpload < ids.size()) {
        ++m_uploadsInFlight;
        uploadOne(m_nextUpload++);
    }
    // Reached once every upload has landed, or at once when there are none. Downloads then follow
    // with progress shown.
    if (m_uploadsInFlight == 0 && m_nextUpload >= ids.size())
        fetchEach(m_plan.downloads, 0, true, [this] { writeLocal(); });
}

void SyncRun::uploadLanded()
{
    --m_uploadsInFlight;
    ++m_uploadsDone;
    fillUploadWindow();
}

void SyncRun::uploadOne(int index)
{
    const QList<QString> &ids = m_plan.uploads;
    const QString id = ids.at(index);
    const ManifestEntry scanned = m_local.files.value(id);
    // Progress counts landed uploads, not the index being started, because uploads land out of
    // order.
    report(SyncProgress::transfer(QStringLiteral("uploading"), m_uploadsDone, int(ids.size()), scanned.path));
    const QString path = m_root + u'/' + scanned.path;
    struct Sealed {
        ManifestEntry entry;
        QByteArray blob;
        bool readable = false;
    };
    // The note is read and hashed again on the worker. If it was edited since the scan, the entry
    // takes the new hash, size and the run's time, so the uploaded blob and the entry that lists
    // it agree.
    QtConcurrent::run([key = m_request.key, path, scanned, now = m_request.nowIso]() -> Sealed {
        const auto bytes = readBytes(path);
        if (!bytes)
            return {};
        ManifestEntry entry = scanned;
        const QString hash = SyncCrypto::sha256Hex(*bytes);
        if (hash != entry.contentHash) { // edited since the scan: this is the newer copy
            entry.contentHash = hash;
            entry.size = bytes->size();
            entry.updatedAt = now;
        }
        return Sealed { entry, SyncCrypto::encrypt(*key, *bytes), true };
    }).then(this, [=, this](Sealed sealed) {
        if (m_finished)
            return;
        // Dropped from m_localHashes so the record does not claim this content. It still counts as
        // landed, so the window keeps moving.
        if (!sealed.readable) { // gone since the scan: nothing to upload
            m_localHashes.remove(id);
            uploadLanded();
            return;
        }
        withToken([=, this] {
            if (m_finished)
                return;
            m_backend.sync()
                .writeFile(id, m_scope, m_request.token, sealed.blob)
                .then(this, [=, this](const Reply<void> &reply) {
                    if (!reply) {
                        fail(reply.error().message());
                        return;
                    }
                    // Another upload may have failed while this one was in flight; its result is
                    // then dropped.
                    if (m_finished)
                        return;
                    // m_uploaded feeds the pushed manifest; the vault now holds what the server
                    // holds for this id.
                    m_uploaded.insert(id, sealed.entry);
                    m_localHashes.insert(id, sealed.entry.contentHash);
                    uploadLanded();
                });
        });
    });
}

void SyncRun::writeLocal()
{
    const QString root = m_root;
    // Copies of the run's state, because the writes run on the file service's thread.
    const SyncManifest local = m_local;
    const SyncManifest remote = m_remote;
    const SyncPlan plan = m_plan;
    const QHash<QString, QByteArray> fetched = m_fetched;
    m_files
        .run([root, local, remote, plan, fetched]() {
            LocalWrites out;
            QSet<QString> untouchable; // edited since the scan: left for the next run
            // Whether the vault still matches the scan for this id. For a scanned file, its bytes
            // still hash as scanned. For a file absent at scan time, it is still absent. Otherwise
            // the user changed it since, and the download waits for the next run.
            const auto stillAsScanned = [&](const QString &id) {
                const QString path = root + u'/'
                    + (local.files.contains(id) ? local.files.value(id).path : remote.files.value(id).path);
                const auto now = readBytes(path);
                if (!local.files.contains(id))
                    return !now.has_value() && !QFileInfo::exists(path);
                return now.has_value() && SyncCrypto::sha256Hex(*now) == local.files.value(id).contentHash;
            };
            for (const SyncConflict &conflict : plan.conflicts) {
                const ManifestEntry mine = local.files.value(conflict.fileId);
                const QString copyPath = root + u'/' + conflict.conflictPath;
                // An existing file at the copy path is never overwritten; the conflict and its
                // download are both left for the next run.
                if (QFileInfo::exists(copyPath)) {
                    untouchable.insert(conflict.fileId);
                    continue;
                }
                QByteArray bytes;
                ManifestEntry entry;
                // Local wins: the copy holds the remote bytes fetched earlier, under the remote
                // entry's fields. Remote wins: the copy holds the local bytes, read now and
                // accepted only if still as scanned.
                if (conflict.localWins) {
                    bytes = fetched.value(conflict.fileId);
                    const ManifestEntry theirs = remote.files.value(conflict.fileId);
                    entry = ManifestEntry { conflict.conflictPath, theirs.contentHash, theirs.updatedAt,
                        theirs.size };
                } else {
                    const auto now = readBytes(root + u'/' + mine.path);
                    if (!now || SyncCrypto::sha256Hex(*now) != mine.contentHash) {
                        untouchable.insert(conflict.fileId);
                        continue;
                    }
                    bytes = *now;
                    entry = ManifestEntry { conflict.conflictPath, mine.contentHash, mine.updatedAt,
                        mine.size };
                }
                // The first failed write stops all writing. Files written before it stay on disk
                // and are reported.
                if (const host::Status written = writeNote(copyPath, bytes); !written.ok()) {
                    out.error = written.error();
                    return out;
                }
                out.copies.append(LocalWrites::Copy { entry, bytes });
            }
            for (const QString &id : plan.downloads) {
                if (untouchable.contains(id) || !stillAsScanned(id))
                    continue;
                const QString path = root + u'/' + remote.files.value(id).path;
                if (const host::Status written = writeNote(path, fetched.value(id)); !written.ok()) {
                    out.error = written.error();
                    return out;
                }
                out.written.append(id);
            }
            return out;
        })
        .then(this, [this](LocalWrites done) {
            // Done before the error check, so notes already written count as held even when the
            // run then fails.
            for (const QString &id : std::as_const(done.written))
                m_localHashes.insert(id, m_remote.files.value(id).contentHash);
            m_downloaded = int(done.written.size());
            if (!done.error.isEmpty()) {
                fail(done.error);
                return;
            }
            m_copies.clear();
            m_copyBytes.clear();
            for (const LocalWrites::Copy &copy : std::as_const(done.copies)) {
                m_copies.append(copy.entry);
                m_copyBytes.append(copy.bytes);
                // A copy's id is derived from its path, the same rule remoteProblem applies to
                // entries.
                m_localHashes.insert(SyncCrypto::fileId(copy.entry.path), copy.entry.contentHash);
            }
            report(SyncProgress::of(QStringLiteral("finalising")));
            uploadCopies(0);
        });
}

// Uploads the conflict copies one at a time under their own ids, then moves on to the manifest.
void SyncRun::uploadCopies(int index)
{
    if (index >= m_copies.size()) {
        pushManifest();
        return;
    }
    const ManifestEntry entry = m_copies.at(index);
    const QString id = SyncCrypto::fileId(entry.path);
    QtConcurrent::run([key = m_request.key, bytes = m_copyBytes.at(index)] {
        return SyncCrypto::encrypt(*key, bytes);
    }).then(this, [=, this](QByteArray blob) {
        withToken([=, this] {
            m_backend.sync()
                .writeFile(id, m_scope, m_request.token, blob)
                .then(this, [=, this](const Reply<void> &reply) {
                    if (!reply) {
                        fail(reply.error().message());
                        return;
                    }
                    m_uploaded.insert(id, entry);
                    uploadCopies(index + 1);
                });
        });
    });
}

// Starts from the newest server manifest and adds an uploaded entry only if the server's entry for
// that id is unchanged since this run read it, meaning both absent or equal. Before any reread,
// latest is m_remote, so every upload is listed.
SyncManifest SyncRun::agreedManifest(const SyncManifest &latest) const
{
    SyncManifest agreed = latest;
    agreed.updatedAt = m_request.nowIso;
    for (auto it = m_uploaded.cbegin(); it != m_uploaded.cend(); ++it) {
        const auto now = latest.files.constFind(it.key());
        const auto then = m_remote.files.constFind(it.key());
        const bool untouched = (now == latest.files.cend() && then == m_remote.files.cend())
            || (now != latest.files.cend() && then != m_remote.files.cend() && *now == *then);
        // A file another device changed meanwhile keeps its entry; this device's copy differs
        // from it and is compared again (as a conflict) on the next run.
        if (untouched)
            agreed.files.insert(it.key(), it.value());
    }
    return agreed;
}

void SyncRun::pushManifest()
{
    // m_latest is set only after a conflicting write made the run read the manifest again.
    m_pushed = agreedManifest(m_latest ? *m_latest : m_remote);
    // Nothing uploaded: the server's manifest already lists everything this run agreed on, and
    // rewriting it would only cost every other device a fresh download of it.
    if (m_uploaded.isEmpty() && !m_remoteVersion.isEmpty()) {
        saveSyncedManifest();
        return;
    }
    ++m_manifestAttempts;
    QtConcurrent::run([key = m_request.key, manifest = m_pushed] {
        return SyncCrypto::encrypt(*key, manifest.toJson());
    }).then(this, [this](QByteArray blob) {
        withToken([this, blob] {
            m_backend.sync()
                .writeManifestIf(m_scope, m_request.token, blob, m_remoteVersion)
                .then(this, [this](const Reply<QByteArray> &reply) { pushed(reply); });
        });
    });
}

void SyncRun::pushed(const Reply<QByteArray> &reply)
{
    // An empty version in the answer leaves nothing to cache, so the next run fetches the manifest
    // in full.
    if (reply) {
        // The server now holds exactly what was pushed, under the version it answered.
        if (reply.value().isEmpty())
            m_memory->forgetRemote();
        else
            m_memory->rememberRemote(m_request.key, reply.value(), m_pushed);
        saveSyncedManifest();
        return;
    }
    // Only a version mismatch is retried, and at most kManifestAttempts writes are made in all.
    // Every other error fails the run.
    if (reply.error().status() != SyncApi::kManifestMoved || m_manifestAttempts >= kManifestAttempts) {
        fail(reply.error().message());
        return;
    }
    // Another device wrote the manifest since it was read: read theirs and merge into it.
    withToken([this] { rereadManifest(); });
}

void SyncRun::rereadManifest()
{
    // No known version is passed, so the server sends the whole manifest; its version becomes the
    // condition for the next write.
    m_backend.sync()
        .readManifestVersioned(m_scope, m_request.token)
        .then(this, [this](const Reply<SyncApi::VersionedManifest> &again) {
            if (!again) {
                fail(again.error().message());
                return;
            }
            m_remoteVersion = again.value().version;
            if (!again.value().blob) {
                m_memory->forgetRemote();
                m_latest = SyncManifest { m_request.nowIso, {} };
                pushManifest();
                return;
            }
            QtConcurrent::run(decodeManifest, m_request.key, *again.value().blob)
                .then(this, [this](Decoded decoded) {
                    if (auto *problem = std::get_if<QString>(&decoded)) {
                        fail(*problem);
                        return;
                    }
                    m_latest = std::get<SyncManifest>(std::move(decoded));
                    m_memory->rememberRemote(m_request.key, m_remoteVersion, *m_latest);
                    pushManifest();
                });
        });
}

void SyncRun::saveSyncedManifest()
{
    // What this device now agrees with the server on: the pushed entries whose content the vault
    // holds; for the others the earlier agreement stands.
    SyncManifest synced { m_request.nowIso, {} };
    // Example: pushed lists a.md with hash h1. If the vault holds h1, that entry is recorded. If
    // the vault holds h0 because the download was skipped, the old base entry stays. Without a
    // base entry the id is left out, and the next run settles it as a conflict.
    for (auto it = m_pushed.files.cbegin(); it != m_pushed.files.cend(); ++it) {
        if (m_localHashes.value(it.key()) == it->contentHash)
            synced.files.insert(it.key(), it.value());
        else if (m_base.files.contains(it.key()))
            synced.files.insert(it.key(), m_base.files.value(it.key()));
    }
    // Unchanged (a run that moved nothing, or only what the record already lists): the record
    // on disk stands, and rewriting 2.5 MB for 10,000 notes would cost more than the run.
    if (synced.files == m_base.files) {
        succeed();
        return;
    }
    struct Saved {
        host::Status status;
        FileStamp stamp;
    };
    const QString path = syncedManifestPath(m_request);
    m_files
        .run([path, synced] {
            const host::Status status = writeNote(path, synced.toJson());
            return Saved { status, status.ok() ? FileStamp::of(QFileInfo(path)) : FileStamp {} };
        })
        .then(this, [this, synced](Saved saved) {
            // The cached record is dropped so the next run reads the file again instead of
            // trusting memory.
            if (!saved.status.ok()) {
                m_memory->synced.reset();
                fail(saved.status.error());
                return;
            }
            m_memory->synced = synced;
            // The stamp is taken right after the write, so the next run can reuse the record
            // without reading it.
            m_memory->syncedStamp = saved.stamp;
            succeed();
        });
}

void SyncRun::succeed()
{
    m_finished = true;
    SyncProgress done = SyncProgress::of(QStringLiteral("done"));
    done.uploadedCount = int(m_uploaded.size());
    done.downloadedCount = m_downloaded;
    // The conflict count is the number of conflict copies written, not the conflicts planned;
    // skipped ones are not counted.
    done.conflicts = int(m_copies.size());
    report(done);
    emit finished(true, QString());
}

} // namespace tw::cloud::sync
