#pragma once

#include "SyncManifest.h"

#include <QHash>
#include <QString>

class QFileInfo;

namespace tw::cloud::sync {

// A file's size and times as the file system reports them. While they stay the same, the file
// has not been written (the change time moves with every write, and no program can set it).
struct FileStamp {
    qint64 size = -1;
    qint64 modifiedMs = 0;
    qint64 changedMs = 0;

    static FileStamp of(const QFileInfo &info);
    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

// What a scan learnt of the files it hashed, so the next scan of the same root reads only the
// files that changed since: with 10,000 notes, reading and hashing all of them is most of a
// sync that has nothing to do.
struct ScanMemory {
    struct Known {
        FileStamp stamp;
        QString id; // the file id of its path
        QString hash;
    };
    QHash<QString, Known> files; // by path relative to the root
    qint64 scannedAtMs = 0; // when the scan that left this began

    // A file written within this long before a scan may be written again, with the same size,
    // within the same tick of a coarse file-system clock: its hash is not reused.
    static constexpr qint64 kSettleMs = 2000;
};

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
    //
    // With `memory` (left by the previous scan of this root), a file whose size and times are
    // as they were then, and were already settled then, keeps its hash unread; `memory` is
    // replaced by what this scan learnt.
    static SyncManifest scan(
        const QString &root, const SyncManifest &synced, const QString &nowIso, ScanMemory *memory = nullptr);

    // Whether a name is taken by the scan: not empty, not "keelhouse", not starting with ".".
    static bool isSyncedName(QStringView name);
    // Whether a relative path names a file the scan would take: segments that are synced names
    // (so no "." or ".." either), "/" separators only, ending in ".md". Paths from the server
    // are checked against it before anything is written.
    static bool isSyncablePath(const QString &relativePath);
};

} // namespace tw::cloud::sync
