#pragma once

#include "ScopeMemory.h"
#include "SyncCrypto.h"
#include "SyncManifest.h"
#include "SyncPlan.h"
#include "cloud/SyncApi.h"
#include "cloud/SyncProgress.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace tw::host {
class FileService;
}

namespace tw::cloud {
class BackendClient;
}

namespace tw::cloud::sync {

// One scope's sync, the inputs of one run.
struct SyncRunRequest {
    QString scope = QStringLiteral("workspace"); // "workspace" or "personal"
    QString workspaceId; // required for the workspace scope
    QString rootFolder; // relative to the vault; empty for the vault itself
    QString vaultPath;
    SyncKeyPtr key;
    QString token; // the identity service's session token, sent as the bearer
    // Asked before each request for the current token (it may have been refreshed); optional.
    std::function<QFuture<std::optional<QString>>()> tokenSource;
    QString accountId; // whose personal scope this is; names the device's record of the last sync
    QString conflictLabel; // names conflict copies: this device and the date
    QString nowIso; // the time the run starts, for the manifests it builds
    // What earlier runs of this scope left, updated by this one; optional (none: everything is
    // read, fetched and hashed afresh).
    ScopeMemoryPtr memory;
};

// One sync run of one scope, strictly sequential: scan, read the remote manifest, compare,
// upload, download, write the manifest. The file reading, hashing and cryptography run on worker
// threads; requests one at a time on the interface thread; every local write goes through the
// vault's file worker, in order with the application's own writes.
//
// Nothing local changes before every downloaded file has been fetched, authenticated and checked
// against the manifest's hash, so a wrong key or a damaged blob ends the run in "error" with the
// vault as it was. A file edited while the run was under way is never overwritten: it is left for
// the next run. The manifest is written conditionally on the version read; when another device
// wrote in between, its manifest is read again and merged, so no upload of theirs is dropped.
//
// The run ends with finished(); the object may then be deleted.
class SyncRun : public QObject {
    Q_OBJECT
public:
    using ProgressSink = std::function<void(const SyncProgress &)>;

    SyncRun(BackendClient &backend, host::FileService &files, SyncRunRequest request, ProgressSink progress,
        QObject *parent = nullptr);
    ~SyncRun() override;

    void start();

    // Where this device keeps its record of the last manifest it agreed with the server for
    // a scope (inside the vault's data folder, never synchronised).
    static QString syncedManifestPath(const SyncRunRequest &request);

    // How many attempts a manifest write gets when other devices keep writing in between.
    static constexpr int kManifestAttempts = 4;

signals:
    // `ok` false with the message the progress reported as "error".
    void finished(bool ok, const QString &message);

private:
    struct Fetched {
        QString fileId;
        QByteArray plain;
    };

    struct Scanned;
    void scanned(Scanned result);
    void manifestRead(const Reply<SyncApi::VersionedManifest> &reply);
    void compared();
    // Fetches, decrypts and hash-checks the remote copies `ids` one at a time, then `then`.
    void fetchEach(const QList<QString> &ids, int index, bool shown, std::function<void()> then);
    void readFetched(const QList<QString> &ids, int index, bool shown, std::function<void()> then);
    void rereadManifest();
    // Takes the token source's current token, then `next`.
    void withToken(std::function<void()> next);
    void startUploads();
    void fillUploadWindow();
    void uploadOne(int index);
    void uploadLanded();
    void writeLocal();
    void uploadCopies(int index);
    void pushManifest();
    void pushed(const Reply<QByteArray> &reply);
    void saveSyncedManifest();
    void succeed();
    void fail(const QString &message);
    void report(const SyncProgress &progress);

    // The manifest the server should hold after this run: the remote one, with the entries of
    // what this run uploaded where the remote entry is still the one this run compared with.
    SyncManifest agreedManifest(const SyncManifest &remote) const;

    BackendClient &m_backend;
    host::FileService &m_files;
    SyncRunRequest m_request;
    ProgressSink m_progress;
    SyncScope m_scope;
    QString m_root;

    SyncManifest m_local;
    SyncManifest m_base;
    SyncManifest m_remote; // as compared with
    QByteArray m_remoteVersion;
    SyncPlan m_plan;
    QHash<QString, QByteArray> m_fetched; // by file id, authenticated and hash-checked
    QHash<QString, ManifestEntry> m_uploaded; // entries of what this run uploaded
    QList<ManifestEntry> m_copies; // conflict copies written here, to upload
    QList<QByteArray> m_copyBytes;
    std::optional<SyncManifest> m_latest; // the remote manifest read again after a lost write
    QHash<QString, QString> m_localHashes; // what the vault holds after the run, by file id
    int m_downloaded = 0;
    int m_manifestAttempts = 0;
    SyncManifest m_pushed;
    ScopeMemoryPtr m_memory; // never null: the request's, or one of this run's own
    bool m_finished = false;
    // Uploads: the next to start, how many are on their way, how many landed.
    static constexpr int kUploadWindow = 4;
    qsizetype m_nextUpload = 0;
    int m_uploadsInFlight = 0;
    int m_uploadsDone = 0;
};

} // namespace tw::cloud::sync
