/*
 * Builds a manifest of the .md notes under a folder. collect() walks the tree and stamps each note
 * with its size, modification time and metadata-change time. Each note then either takes its hash
 * from the scan memory or is read and hashed on worker threads. Entries are keyed by the file id
 * derived from the relative path, and the synced manifest supplies the timestamp of files whose
 * hash it still matches. A memory passed in is replaced by what this scan learnt, dated from the
 * scan's start.
 */
#include "VaultScan.h"

#include "SyncCrypto.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>

namespace tw::cloud::sync {

namespace {

// Excluded at every level of the tree, not just the root.
const QString dataFolder = QStringLiteral("keelhouse");
const QString noteSuffix = QStringLiteral(".md");

struct Found {
    QString absolute;
    QString relative;
    FileStamp stamp;
};

struct Hashed {
    QString relative;
    QString id;
    QString hash;
    qint64 size = 0;
    FileStamp stamp;
    bool readable = false;
};

void collect(const QString &folder, const QString &prefix, QList<Found> &out)
{
    QDir dir(folder);
    if (!dir.exists())
        return;
    // Sorted by name, so the list comes out in the same order each run.
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        // Checked before recursing, so an excluded folder's whole subtree is skipped.
        if (!VaultScan::isSyncedName(name))
            continue;
        const QString relative = prefix.isEmpty() ? name : prefix + u'/' + name;
        // Links would pull files from elsewhere into the vault's copy (and a download would
        // write through them), so neither linked folders nor linked notes are synchronised.
        if (entry.isSymLink())
            continue;
        if (entry.isDir()) {
            collect(entry.absoluteFilePath(), relative, out);
        } else if (entry.isFile() && name.endsWith(noteSuffix)) {
            out.append(Found { entry.absoluteFilePath(), relative, FileStamp::of(entry) });
        }
    }
}

Hashed hashFile(const Found &found)
{
    // Starts unreadable and is returned as such on an open or read failure; scan() then leaves the
    // file out of both the manifest and the memory.
    Hashed result { found.relative, SyncCrypto::fileId(found.relative), {}, 0, found.stamp, false };
    QFile file(found.absolute);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return result;
    result.hash = SyncCrypto::sha256Hex(bytes);
    result.size = bytes.size();
    result.readable = true;
    return result;
}

} // namespace

FileStamp FileStamp::of(const QFileInfo &info)
{
    // scan() compares all three values as one stamp, so a change to any of them sends the file to
    // be read again.
    return FileStamp { info.size(), info.lastModified().toMSecsSinceEpoch(),
        info.metadataChangeTime().toMSecsSinceEpoch() };
}

// Normalises the folder part, e.g. vault "/v/" with root "//a//b/" gives "/v/a/b", and an empty
// root gives "/v".
QString VaultScan::rootPath(const QString &vaultPath, const QString &rootFolder)
{
    QString folder = rootFolder;
    while (folder.contains(QStringLiteral("//")))
        folder.replace(QStringLiteral("//"), QStringLiteral("/"));
    while (folder.startsWith(u'/'))
        folder.remove(0, 1);
    while (folder.endsWith(u'/'))
        folder.chop(1);
    QString root = vaultPath;
    // A lone "/" is kept rather than chopped to empty.
    while (root.size() > 1 && root.endsWith(u'/'))
        root.chop(1);
    return folder.isEmpty() ? root : root + u'/' + folder;
}

bool VaultScan::isSyncedName(QStringView name)
{
    return !name.isEmpty() && name != dataFolder && !name.startsWith(u'.');
}

bool VaultScan::isSyncablePath(const QString &relativePath)
{
    // Each segment must pass isSyncedName, so "a//b.md" fails on its empty segment and "../x.md"
    // on its leading dot.
    if (!relativePath.endsWith(noteSuffix) || relativePath.contains(u'\\') || relativePath.contains(QChar(0)))
        return false;
    const QStringList segments = relativePath.split(u'/');
    for (const QString &segment : segments) {
        if (!isSyncedName(segment))
            return false;
    }
    return true;
}

SyncManifest VaultScan::scan(
    const QString &root, const SyncManifest &synced, const QString &nowIso, ScanMemory *memory)
{
    // Taken before listing, so the memory's time is no later than any stamp read in this scan.
    const qint64 startedMs = QDateTime::currentMSecsSinceEpoch();
    QList<Found> found;
    collect(root, QString(), found);

    // Files the memory vouches for keep their hash; the others are read and hashed in parallel.
    QList<Hashed> hashed;
    QList<Found> unknown;
    hashed.reserve(found.size());
    for (const Found &file : std::as_const(found)) {
        const ScanMemory::Known *known = nullptr;
        if (memory) {
            const auto it = memory->files.constFind(file.relative);
            // A memory entry is trusted only if the file's newest time is older than the previous
            // scan's start minus kSettleMs. A file touched shortly before or during that scan is
            // always hashed again, even if its stamp matches.
            const bool settled = std::max(file.stamp.modifiedMs, file.stamp.changedMs)
                < memory->scannedAtMs - ScanMemory::kSettleMs;
            if (it != memory->files.cend() && it->stamp == file.stamp && settled)
                known = &*it;
        }
        if (known)
            hashed.append(
                Hashed { file.relative, known->id, known->hash, file.stamp.size, file.stamp, true });
        else
            unknown.append(file);
    }
    // Blocks until every unknown file has been read and hashed, so manifest building below sees
    // complete results.
    hashed.append(QtConcurrent::blockingMapped(unknown, hashFile));

    SyncManifest manifest;
    manifest.updatedAt = nowIso;
    ScanMemory learnt;
    learnt.scannedAtMs = startedMs;
    for (const Hashed &file : std::as_const(hashed)) {
        if (!file.readable)
            continue;
        const QString &id = file.id;
        const auto agreed = synced.files.constFind(id);
        // An unchanged hash keeps the agreed timestamp, so a file that was only touched does not
        // look newly edited. A changed file gets its modification time as UTC ISO text with
        // milliseconds.
        const bool unchanged = agreed != synced.files.cend() && agreed->contentHash == file.hash;
        const QString stamp = unchanged
            ? agreed->updatedAt
            : QDateTime::fromMSecsSinceEpoch(file.stamp.modifiedMs, Qt::UTC).toString(Qt::ISODateWithMs);
        manifest.files.insert(id, ManifestEntry { file.relative, file.hash, stamp, file.size });
        // A file that changed while it was read has a size other than its listing's: not kept.
        if (memory && file.size == file.stamp.size)
            learnt.files.insert(file.relative, ScanMemory::Known { file.stamp, file.id, file.hash });
    }
    // Replaced rather than merged, so deleted or unreadable files drop out of the memory.
    if (memory)
        *memory = std::move(learnt);
    return manifest;
}

} // namespace tw::cloud::sync
