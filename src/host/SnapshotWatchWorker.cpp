/*
 * Detects changes under the watched roots by keeping a listing (name, kind, size, modification
 * time) of each watched folder. Whenever QFileSystemWatcher reports a folder or file, the code
 * compares fresh information with the stored listing to record create, remove and modify events.
 * watchRoots must run first: it creates the watcher and fills m_folders through addTree.
 * folderChanged and fileChanged then keep m_folders and the watcher's set of paths in step, adding
 * subtrees as they appear and dropping them as they vanish.
 */
#include "SnapshotWatchWorker.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

namespace tw::host {

namespace {

QString childPath(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('/') + name;
}

} // namespace

SnapshotWatchWorker::SnapshotWatchWorker(
    QStringList roots, bool recursive, int debounceMs, QStringList excludedNames, bool polling)
    : FolderWatchWorker(std::move(roots), recursive, debounceMs, std::move(excludedNames))
    , m_polling(polling)
{
}

void SnapshotWatchWorker::watchRoots()
{
    m_watcher = new QFileSystemWatcher(this);
    // Qt's documented switch for its own tests: the polling engine, whatever the system offers.
    if (m_polling)
        m_watcher->setObjectName(QStringLiteral("_qt_autotest_force_engine_poller"));
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &SnapshotWatchWorker::folderChanged);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &SnapshotWatchWorker::fileChanged);
    // A root that is not a folder is watched as a single path, and fileChanged treats it as a root
    // file.
    for (const QString &root : m_roots) {
        if (QFileInfo(root).isDir())
            addTree(root, false);
        else
            m_watcher->addPath(root);
    }
}

SnapshotWatchWorker::Listing SnapshotWatchWorker::list(const QString &folder) const
{
    Listing listing;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo &info : entries) {
        // Links to folders are not followed: the watch stays inside the tree it was given.
        const bool isFolder = info.isDir() && !info.isSymLink();
        if (isFolder && isExcludedFolder(info.fileName()))
            continue;
        // Folders are stored with size 0, so only files take part in the size and time comparison
        // that yields Modify.
        listing.insert(info.fileName(), Entry { isFolder, isFolder ? 0 : info.size(), info.lastModified() });
    }
    return listing;
}

// Stores the folder's listing before watching it, so a change reported right away already has
// something to compare against. reportContents is true for a folder that appeared after watching
// began, whose existing entries are then recorded as creations. Recursion into subfolders happens
// only when m_recursive is set.
void SnapshotWatchWorker::addTree(const QString &folder, bool reportContents)
{
    const Listing listing = list(folder);
    m_folders.insert(folder, listing);
    QStringList files;
    for (auto it = listing.cbegin(); it != listing.cend(); ++it) {
        const QString path = childPath(folder, it.key());
        if (reportContents)
            record(WatchEvent::Kind::Create, path);
        if (!it->isFolder)
            files.append(path);
    }
    // Files get their own watch so edits that leave the folder's listing unchanged still arrive,
    // through fileChanged.
    m_watcher->addPath(folder);
    if (!files.isEmpty())
        m_watcher->addPaths(files);
    if (!m_recursive)
        return;
    for (auto it = listing.cbegin(); it != listing.cend(); ++it)
        if (it->isFolder)
            addTree(childPath(folder, it.key()), reportContents);
}

// Forgets the folder and every stored folder below it, matching by the path plus '/' so that /a/bc
// is not taken as lying under /a/b. Their folder and file watches are removed in one call.
void SnapshotWatchWorker::dropTree(const QString &folder)
{
    const QString prefix = folder + QLatin1Char('/');
    QStringList gone;
    for (auto it = m_folders.begin(); it != m_folders.end();) {
        if (it.key() == folder || it.key().startsWith(prefix)) {
            gone.append(it.key());
            for (auto entry = it->cbegin(); entry != it->cend(); ++entry)
                if (!entry->isFolder)
                    gone.append(childPath(it.key(), entry.key()));
            it = m_folders.erase(it);
        } else {
            ++it;
        }
    }
    if (!gone.isEmpty())
        m_watcher->removePaths(gone);
}

void SnapshotWatchWorker::folderChanged(const QString &folder)
{
    const auto known = m_folders.find(folder);
    if (known == m_folders.end())
        return;
    if (!QFileInfo(folder).isDir()) {
        // The folder itself went away; its parent reports it, a watched root reports itself.
        if (m_roots.contains(folder))
            record(WatchEvent::Kind::Remove, folder);
        dropTree(folder);
        return;
    }
    // Copied because *known is overwritten with the new listing just below.
    const Listing before = *known;
    const Listing now = list(folder);
    *known = now;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const auto after = now.constFind(it.key());
        // An entry that stays but turns from file into folder, or back, counts as removed here and
        // is created again in the next loop.
        if (after != now.cend() && after->isFolder == it->isFolder)
            continue;
        const QString path = childPath(folder, it.key());
        record(WatchEvent::Kind::Remove, path);
        if (it->isFolder)
            dropTree(path);
        else
            m_watcher->removePath(path);
    }
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const auto old = before.constFind(it.key());
        const QString path = childPath(folder, it.key());
        if (old == before.cend() || old->isFolder != it->isFolder) {
            record(WatchEvent::Kind::Create, path);
            if (!it->isFolder)
                m_watcher->addPath(path);
            else if (m_recursive)
                addTree(path, true);
        } else if (!it->isFolder && (old->size != it->size || old->modified != it->modified)) {
            record(WatchEvent::Kind::Modify, path);
            // Replaced by a rename (an atomic save): watch the new file, not the one that went.
            m_watcher->removePath(path);
            m_watcher->addPath(path);
        }
    }
}

void SnapshotWatchWorker::fileChanged(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = info.path();
    if (m_roots.contains(path) && !m_folders.contains(folder)) {
        // A watched root that is a file.
        record(info.exists() ? WatchEvent::Kind::Modify : WatchEvent::Kind::Remove, path);
        return;
    }
    const auto listing = m_folders.find(folder);
    if (listing == m_folders.end())
        return;
    const auto entry = listing->find(info.fileName());
    if (entry == listing->end() || !info.exists())
        return; // a removal: the folder's own change reports it
    // Updating the stored entry keeps the next folder comparison from reporting this same change
    // as Modify again.
    entry->size = info.size();
    entry->modified = info.lastModified();
    record(WatchEvent::Kind::Modify, path);
}

} // namespace tw::host
