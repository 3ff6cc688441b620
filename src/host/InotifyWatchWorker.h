#pragma once

#include "host/FolderWatchWorker.h"

#include <QHash>

#ifdef Q_OS_LINUX

class QSocketNotifier;

namespace tw::host {

// Changes as Linux's inotify reports them: one inotify watch per folder, folders added as they
// appear. Sees every change, however short-lived.
class InotifyWatchWorker : public FolderWatchWorker {
public:
    // Takes over `inotifyFd` (non-blocking) and closes it.
    InotifyWatchWorker(
        QStringList roots, bool recursive, int debounceMs, QStringList excludedNames, int inotifyFd);
    ~InotifyWatchWorker() override;

protected:
    void watchRoots() override;

private:
    void readEvents();
    void addWatch(const QString &path, bool isRoot);
    void addTree(const QString &folder, bool reportContents);
    void dropTree(const QString &folder);

    const int m_fd;
    QSocketNotifier *m_notifier = nullptr;
    QHash<int, QString> m_folders; // watch descriptor -> path
};

} // namespace tw::host

#endif // Q_OS_LINUX
