/*
 * Turns inotify events into record() calls on Linux. watchRoots() attaches a socket notifier to
 * the descriptor and adds a watch per root and, when recursive, per sub-folder. m_folders maps
 * each watch descriptor to its folder path, so an event's name can be turned into a full path.
 * readEvents() drains the descriptor, watches folders created or moved in, drops the watches of
 * folders moved out and forgets watches the kernel has removed.
 */
#include "InotifyWatchWorker.h"

#ifdef Q_OS_LINUX

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace tw::host {

namespace {

// IN_MODIFY and IN_CLOSE_WRITE can both fire for one write; record() lists the path only once.
constexpr uint32_t watchMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_MOVED_FROM
    | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_EXCL_UNLINK;

} // namespace

InotifyWatchWorker::InotifyWatchWorker(
    QStringList roots, bool recursive, int debounceMs, QStringList excludedNames, int inotifyFd)
    : FolderWatchWorker(std::move(roots), recursive, debounceMs, std::move(excludedNames))
    , m_fd(inotifyFd)
{
}

InotifyWatchWorker::~InotifyWatchWorker()
{
    // The notifier goes before the descriptor it watches is closed.
    delete m_notifier;
    ::close(m_fd);
}

void InotifyWatchWorker::watchRoots()
{
    // Made here so it lives on the worker thread, where begin() calls this.
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, &InotifyWatchWorker::readEvents);

    for (const QString &root : m_roots) {
        addWatch(root, true);
        // Existing contents are watched but not reported as created.
        if (m_recursive && QFileInfo(root).isDir())
            addTree(root, false);
    }
}

void InotifyWatchWorker::addWatch(const QString &path, bool isRoot)
{
    // Roots may be files or links and are followed; a sub-folder path that turns out to be a link
    // or a non-folder gets no watch.
    const uint32_t mask = isRoot ? watchMask : (watchMask | IN_DONT_FOLLOW | IN_ONLYDIR);
    const int wd = ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), mask);
    // The folder stays unwatched and the start still counts as successful.
    if (wd < 0) {
        qWarning() << "Failed to watch" << path << ":" << std::strerror(errno);
        return;
    }
    m_folders.insert(wd, path);
}

void InotifyWatchWorker::addTree(const QString &folder, bool reportContents)
{
    // Links to folders are not followed: the watch stays inside the tree it was given.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo &info : entries) {
        // Links to folders are handled as plain entries.
        const bool isFolder = info.isDir() && !info.isSymLink();
        if (isFolder && isExcludedFolder(info.fileName()))
            continue;
        // Entries made before the new folder's watch existed would otherwise go unseen.
        if (reportContents)
            record(WatchEvent::Kind::Create, info.filePath());
        if (isFolder) {
            addWatch(info.filePath(), false);
            addTree(info.filePath(), reportContents);
        }
    }
}

void InotifyWatchWorker::dropTree(const QString &folder)
{
    // The slash keeps dropping "/x/a" from also dropping "/x/ab".
    const QString prefix = folder + QLatin1Char('/');
    for (auto it = m_folders.begin(); it != m_folders.end();) {
        if (it.value() == folder || it.value().startsWith(prefix)) {
            ::inotify_rm_watch(m_fd, it.key());
            it = m_folders.erase(it);
        } else {
            ++it;
        }
    }
}

void InotifyWatchWorker::readEvents()
{
    // Aligned so the buffer can be read as inotify_event records.
    alignas(struct inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        // Zero or -1 (EAGAIN on the non-blocking descriptor, or an error) ends the loop.
        if (length <= 0)
            break; // EAGAIN: everything read
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + offset);
            // Each record is the header plus its name bytes; advancing first lets every continue
            // move to the next record.
            offset += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);

            // An overflow event carries no watch descriptor, so it is handled before the lookup.
            if (event->mask & IN_Q_OVERFLOW) {
                // Changes were lost: tell the receiver that anything under the roots may have changed.
                for (const QString &root : m_roots)
                    record(WatchEvent::Kind::Any, root);
                continue;
            }
            const auto folder = m_folders.constFind(event->wd);
            // Events can still arrive for watches already dropped by dropTree().
            if (folder == m_folders.cend())
                continue;
            const QString base = folder.value();
            // Sent when a watch is gone (removed, folder deleted, unmounted); the map entry is
            // forgotten.
            if (event->mask & IN_IGNORED) {
                m_folders.remove(event->wd);
                continue;
            }
            // Events about the watched folder itself have no name; the path is then the folder.
            const QString name = event->len ? QFile::decodeName(event->name) : QString();
            const QString path = name.isEmpty() ? base : base + QLatin1Char('/') + name;
            const bool isFolder = event->mask & IN_ISDIR;
            // Only folders are excluded by name; a file of that name is still reported.
            if (isFolder && isExcludedFolder(name))
                continue;

            if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
                record(WatchEvent::Kind::Create, path);
                // A folder moved in is watched and its contents are reported, like a new one.
                if (isFolder && m_recursive && !name.isEmpty()) {
                    addWatch(path, false);
                    addTree(path, true);
                }
            } else if (event->mask & IN_MOVED_FROM) {
                // A move inside the tree shows as a Remove of the old path and a Create of the
                // new; the two are not paired.
                record(WatchEvent::Kind::Remove, path);
                // A moved folder keeps its watches, so they are dropped here by path prefix.
                if (isFolder)
                    dropTree(path);
            } else if (event->mask & IN_DELETE) {
                record(WatchEvent::Kind::Remove, path);
            } else if (event->mask & IN_DELETE_SELF) {
                // Sub-folders are reported by their parent; only a watched root reports itself.
                if (m_roots.contains(path))
                    record(WatchEvent::Kind::Remove, path);
            } else if (event->mask & (IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB)) {
                // Attribute changes on folders are not reported; on files they count as Modify.
                if (!(isFolder && (event->mask & IN_ATTRIB)))
                    record(WatchEvent::Kind::Modify, path);
            } else if (event->mask & IN_UNMOUNT) {
                // The kernel sends IN_UNMOUNT without it being in the mask.
                record(WatchEvent::Kind::Other, path);
            }
        }
    }
}

} // namespace tw::host

#endif // Q_OS_LINUX
