#pragma once

#include "SyncManifest.h"

#include <QString>

namespace tw::cloud::sync {

// The local side of a sync: every markdown file under a scope's root folder, hashed. Runs on a
// worker thread (blocking); the files are read and hashed in parallel on the global pool.
class VaultScan {
public:
    // The root folder: `vaultPath` joined with `rootFolder`, leading and trailing "/" of the
    // latter removed and repeated "/" collapsed; the vault itself when `rootFolder` is empty.
    static QString rootPath(const QString &vaultPath, const QString &rootFolder);

    // The manifest of `root`. A copy whose content still has the hash `synced` (the manifest this
    // device last agreed with the server) lists keeps that entry's time, since it has not changed
    // since; any other copy is stamped with its file's modification time, the time its content
    // last changed. Folders and files that cannot be read are left out.
    static SyncManifest scan(const QString &root, const SyncManifest &synced, const QString &nowIso);

    // Whether a name is taken by the scan: not empty, not "keelhouse", not starting with ".".
    static bool isSyncedName(QStringView name);
    // Whether a relative path names a file the scan would take: segments that are synced names
    // (so no "." or ".." either), "/" separators only, ending in ".md". Paths from the server
    // are checked against it before anything is written.
    static bool isSyncablePath(const QString &relativePath);
};

} // namespace tw::cloud::sync
