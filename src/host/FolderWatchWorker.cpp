#include "FolderWatchWorker.h"
#include "host/Log.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace tw::host {

namespace {

constexpr uint32_t watchMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_MOVED_FROM
    | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_EXCL_UNLINK;

// A steady stream of changes is still delivered at least this many delays apart.
constexpr int maxDelaysHeld = 5;

} // namespace

FolderWatchWorker::FolderWatchWorker(
    QStringList roots, bool recursive, int debounceMs, int inotifyFd, QStringList excludedNames)
    : m_roots(std::move(roots))
    , m_recursive(recursive)
    , m_debounceMs(debounceMs)
    , m_fd(inotifyFd)
    , m_excludedNames(std::move(excludedNames))
{
}

FolderWatchWorker::~FolderWatchWorker()
{
    delete m_notifier;
    ::close(m_fd);
}

void FolderWatchWorker::begin()
{
    m_debounce = new QTimer(this);
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(m_debounceMs);
    connect(m_debounce, &QTimer::timeout, this, &FolderWatchWorker::flush);

    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, &FolderWatchWorker::readEvents);

    for (const QString &root : m_roots) {
        addWatch(root, true);
        if (m_recursive && QFileInfo(root).isDir())
            addTree(root, false);
    }
    emit ready();
}

void FolderWatchWorker::addWatch(const QString &path, bool isRoot)
{
    const uint32_t mask = isRoot ? watchMask : (watchMask | IN_DONT_FOLLOW | IN_ONLYDIR);
    const int wd = ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), mask);
    if (wd < 0) {
        qCWarning(lcHost) << "Failed to watch" << path << ":" << std::strerror(errno);
        return;
    }
    m_folders.insert(wd, path);
}

void FolderWatchWorker::addTree(const QString &folder, bool reportContents)
{
    // Links to folders are not followed: the watch stays inside the tree it was given.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo &info : entries) {
        const bool isFolder = info.isDir() && !info.isSymLink();
        if (isFolder && m_excludedNames.contains(info.fileName()))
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

void FolderWatchWorker::dropTree(const QString &folder)
{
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

void FolderWatchWorker::readEvents()
{
    alignas(struct inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0)
            break; // EAGAIN: everything read
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + offset);
            offset += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);

            if (event->mask & IN_Q_OVERFLOW) {
                // Changes were lost: tell the receiver that anything under the roots may have changed.
                for (const QString &root : m_roots)
                    record(WatchEvent::Kind::Any, root);
                continue;
            }
            const auto folder = m_folders.constFind(event->wd);
            if (folder == m_folders.cend())
                continue;
            const QString base = folder.value();
            if (event->mask & IN_IGNORED) {
                m_folders.remove(event->wd);
                continue;
            }
            const QString name = event->len ? QFile::decodeName(event->name) : QString();
            const QString path = name.isEmpty() ? base : base + QLatin1Char('/') + name;
            const bool isFolder = event->mask & IN_ISDIR;
            if (isFolder && m_excludedNames.contains(name))
                continue;

            if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
                record(WatchEvent::Kind::Create, path);
                if (isFolder && m_recursive && !name.isEmpty()) {
                    addWatch(path, false);
                    addTree(path, true);
                }
            } else if (event->mask & IN_MOVED_FROM) {
                record(WatchEvent::Kind::Remove, path);
                if (isFolder)
                    dropTree(path);
            } else if (event->mask & IN_DELETE) {
                record(WatchEvent::Kind::Remove, path);
            } else if (event->mask & IN_DELETE_SELF) {
                // Sub-folders are reported by their parent; only a watched root reports itself.
                if (m_roots.contains(path))
                    record(WatchEvent::Kind::Remove, path);
            } else if (event->mask & (IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB)) {
                if (!(isFolder && (event->mask & IN_ATTRIB)))
                    record(WatchEvent::Kind::Modify, path);
            } else if (event->mask & IN_UNMOUNT) {
                record(WatchEvent::Kind::Other, path);
            }
        }
    }
}

void FolderWatchWorker::record(WatchEvent::Kind kind, const QString &path)
{
    const QString key = QString::number(int(kind)) + path;
    if (!m_seen.contains(key)) {
        m_seen.insert(key);
        auto event = std::find_if(
            m_pending.begin(), m_pending.end(), [kind](const WatchEvent &e) { return e.kind == kind; });
        if (event == m_pending.end())
            m_pending.append(WatchEvent { kind, { path } });
        else
            event->paths.append(path);
    }
    if (!m_pendingSince.isValid())
        m_pendingSince.start();
    // Restart the delay with every change, but never hold changes back for too long.
    if (m_pendingSince.elapsed() < qint64(m_debounceMs) * maxDelaysHeld)
        m_debounce->start();
    else if (!m_debounce->isActive())
        m_debounce->start(0);
}

void FolderWatchWorker::flush()
{
    m_pendingSince.invalidate();
    m_seen.clear();
    m_debounce->setInterval(m_debounceMs);
    if (m_pending.isEmpty())
        return;
    emit batch(std::exchange(m_pending, {}));
}

} // namespace tw::host
