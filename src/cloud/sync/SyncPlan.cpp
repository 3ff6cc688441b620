/*
 * Turns three manifests into a plan. compare walks the local manifest and, for each id, decides
 * upload, download or conflict, using the base to tell which side changed. It then adds ids found
 * only remotely as downloads and sorts both lists by path. Conflict copy names come from
 * conflictPath, checked against every path either manifest lists plus the copies already named in
 * this run. remoteProblem is a separate check that a caller runs on a remote manifest before using
 * it.
 */
#include "SyncPlan.h"

#include "SyncCrypto.h"
#include "VaultScan.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>
#include <optional>

namespace tw::cloud::sync {

namespace {

// An unreadable or empty time counts as 0, the earliest, so a copy with a valid time beats one
// without. Two unreadable times tie, and compare gives a tie to the local copy.
qint64 msOf(const QString &iso)
{
    const QDateTime time = QDateTime::fromString(iso, Qt::ISODateWithMs);
    return time.isValid() ? time.toMSecsSinceEpoch() : 0;
}

// Looks each id's path up in `a`, falling back to `b` for ids only there. The stable sort keeps
// ids with equal paths in their incoming order.
void sortByPath(QList<QString> &ids, const SyncManifest &a, const SyncManifest &b)
{
    const auto pathOf = [&](const QString &id) {
        const auto it = a.files.constFind(id);
        return it != a.files.cend() ? it->path : b.files.value(id).path;
    };
    std::stable_sort(
        ids.begin(), ids.end(), [&](const QString &x, const QString &y) { return pathOf(x) < pathOf(y); });
}

} // namespace

SyncPlan SyncPlan::compare(const SyncManifest &local, const SyncManifest &remote, const SyncManifest &base,
    const QString &conflictLabel)
{
    SyncPlan plan;
    // The paths in use, for naming conflict copies: gathered at the first conflict only, as a run
    // over 10,000 notes rarely has one.
    std::optional<QSet<QString>> takenPaths;
    const auto taken = [&](const QString &path) {
        if (!takenPaths) {
            takenPaths.emplace();
            for (const ManifestEntry &entry : local.files)
                takenPaths->insert(entry.path);
            for (const ManifestEntry &entry : remote.files)
                takenPaths->insert(entry.path);
        }
        return takenPaths->contains(path);
    };

    for (auto it = local.files.cbegin(); it != local.files.cend(); ++it) {
        const QString &id = it.key();
        const ManifestEntry &mine = it.value();
        const auto theirs = remote.files.constFind(id);
        if (theirs == remote.files.cend()) {
            plan.uploads.append(id);
            continue;
        }
        if (theirs->contentHash == mine.contentHash)
            continue;
        const auto agreed = base.files.constFind(id);
        const bool haveBase = agreed != base.files.cend();
        if (haveBase && agreed->contentHash == theirs->contentHash) {
            plan.uploads.append(id); // only this device changed it
        } else if (haveBase && agreed->contentHash == mine.contentHash) {
            plan.downloads.append(id); // only another device changed it
        } else {
            const bool localWins = msOf(mine.updatedAt) >= msOf(theirs->updatedAt);
            const QString copy = conflictPath(mine.path, conflictLabel, taken);
            // conflictPath has called `taken` at least once, so the set exists here. Adding the
            // chosen name stops a later conflict in the same run from picking it too.
            takenPaths->insert(copy);
            plan.conflicts.append(SyncConflict { id, localWins, copy });
            (localWins ? plan.uploads : plan.downloads).append(id);
        }
    }
    // Remote-only ids are downloaded without consulting the base, so a note deleted on this device
    // is written back.
    for (auto it = remote.files.cbegin(); it != remote.files.cend(); ++it) {
        if (!local.files.contains(it.key()))
            plan.downloads.append(it.key());
    }
    sortByPath(plan.uploads, local, remote);
    sortByPath(plan.downloads, remote, local);
    return plan;
}

QString SyncPlan::conflictPath(
    const QString &path, const QString &label, const std::function<bool(const QString &)> &taken)
{
    // Assumes the path ends in ".md". With label L, "notes/a.md" gives "notes/a (conflict L).md",
    // then "notes/a (conflict L) 2.md" when that is taken, and so on.
    const QString stem = path.chopped(3); // ".md"
    const QString first = QStringLiteral("%1 (conflict %2).md").arg(stem, label);
    if (!taken(first))
        return first;
    for (int n = 2;; ++n) {
        const QString next = QStringLiteral("%1 (conflict %2) %3.md").arg(stem, label).arg(n);
        if (!taken(next))
            return next;
    }
}

std::optional<QString> SyncPlan::remoteProblem(const SyncManifest &remote)
{
    // Returns at the first bad entry, in id order.
    for (auto it = remote.files.cbegin(); it != remote.files.cend(); ++it) {
        if (!VaultScan::isSyncablePath(it->path))
            return QStringLiteral("The remote manifest lists a file outside the synced folder.");
        if (SyncCrypto::fileId(it->path) != it.key())
            return QStringLiteral("The remote manifest lists a file under another file's identifier.");
    }
    return std::nullopt;
}

} // namespace tw::cloud::sync
