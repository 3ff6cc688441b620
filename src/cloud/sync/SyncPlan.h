#pragma once

#include "SyncManifest.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tw::cloud::sync {

// A file changed on both sides since this device last synced it. The copy that wins keeps the
// path; the other is kept beside it as `conflictPath`, so neither edit is lost.
struct SyncConflict {
    QString fileId;
    bool localWins = false;
    QString conflictPath;
};

// What one sync run does, decided from three manifests: the local scan L, the remote manifest R
// and the manifest this device last agreed with the server for the scope (the base B).
//
// For a file in both with different content: when the base shows only one side changed, that
// side wins outright (upload or download). When both changed, or the device has no base for the
// file, the copy changed later (`updatedAt`, local on a tie) wins and the other becomes a
// conflict copy. A file only in L is uploaded; a file only in R is downloaded, also when it was
// removed here: nothing is ever deleted.
struct SyncPlan {
    QList<QString> uploads; // ids of local copies to upload, in path order
    QList<QString> downloads; // ids of remote copies to write here, in path order
    QList<SyncConflict> conflicts;

    // `conflictLabel` names the copy that lost: the device and the date ("laptop 2026-12-16").
    static SyncPlan compare(const SyncManifest &local, const SyncManifest &remote, const SyncManifest &base,
        const QString &conflictLabel);

    // "{folder}/{stem} (conflict {label}).md", with " 2", " 3"... before ".md" when `taken` says
    // the name is used.
    static QString conflictPath(
        const QString &path, const QString &label, const std::function<bool(const QString &)> &taken);

    // Why a remote manifest cannot be trusted, or nothing: an entry whose path is not one the scan
    // would take (climbing out of the root, a hidden or "keelhouse" segment, not ".md"), or whose
    // id is not its path's id (an entry moved under another file's id).
    static std::optional<QString> remoteProblem(const SyncManifest &remote);
};

} // namespace tw::cloud::sync
