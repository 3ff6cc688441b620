#pragma once

#include "cloud/Reply.h"
#include "cloud/SyncServerStatus.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <optional>

namespace tw::cloud {

class BackendClient;

// Encrypted vault sync on the backend. `status` and `setup` are JSON requests with the token
// provider's token; the manifest and file operations move raw (already encrypted) bytes with a
// token handed in by the caller. `fileId` is the hex SHA-256 of a file's relative path.
class SyncApi {
public:
    explicit SyncApi(BackendClient &client)
        : m_client(client)
    {
    }

    QFuture<Reply<SyncServerStatus>> status(const QString &workspaceId);
    // Sets sync up for a workspace; yields its key-derivation salt (hex).
    QFuture<Reply<QString>> setup(const QString &workspaceId);

    // The encrypted manifest, or none (204) when no manifest exists yet. Other failures read
    // "Failed to fetch manifest: {status}".
    QFuture<Reply<std::optional<QByteArray>>> readManifest(const SyncScope &scope, const QString &token);
    // Failures read "Failed to push manifest: {status}".
    QFuture<Reply<void>> writeManifest(const SyncScope &scope, const QString &token, const QByteArray &blob);
    // The manifest with its version (the server's ETag), for a conditional write after it.
    struct VersionedManifest {
        std::optional<QByteArray> blob; // none (204) when no manifest exists yet, or when unchanged
        QByteArray version; // empty when none exists
        bool unchanged = false; // still `knownVersion` (304): the caller's copy is current
    };
    // With `knownVersion` (a version read or written before), a manifest still at that version
    // is not sent again: the answer is `unchanged` with no blob.
    QFuture<Reply<VersionedManifest>> readManifestVersioned(
        const SyncScope &scope, const QString &token, const QByteArray &knownVersion = {});
    // Writes the manifest only when the server's copy is still `readVersion` (empty: still none)
    // and yields the new version. A write that lost the race fails with status 412
    // (`kManifestMoved`); read again, merge and retry.
    static constexpr int kManifestMoved = 412;
    QFuture<Reply<QByteArray>> writeManifestIf(
        const SyncScope &scope, const QString &token, const QByteArray &blob, const QByteArray &readVersion);
    // Failures carry the backend's `error`, else "Upload failed: {status}".
    QFuture<Reply<void>> writeFile(
        const QString &fileId, const SyncScope &scope, const QString &token, const QByteArray &blob);
    // Failures read "Download failed ({status})"; the sync run names the file's path after it.
    QFuture<Reply<QByteArray>> readFile(const QString &fileId, const SyncScope &scope, const QString &token);
    // Failures carry the backend's `error`, else "Delete failed: {status}".
    QFuture<Reply<void>> deleteFile(const QString &fileId, const SyncScope &scope, const QString &token);

private:
    BackendClient &m_client;
};

} // namespace tw::cloud
