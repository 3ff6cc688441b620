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
