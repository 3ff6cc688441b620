#pragma once

#include "host/FolderWatch.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

class QSocketNotifier;
class QTimer;

namespace tw::host {

// The inotify side of FolderWatch; lives on the watch's own thread. Keeps one inotify watch
// per folder, adds folders as they appear, and collects changes into batches.
class FolderWatchWorker : public QObject {
    Q_OBJECT
public:
    FolderWatchWorker(
        QStringList roots, bool recursive, int debounceMs, int inotifyFd, QStringList excludedNames);
    ~FolderWatchWorker() override;

    // Runs on the worker thread once it starts: installs the watches, then emits ready().
    void begin();

signals:
    void ready();
    void batch(const QList<tw::host::WatchEvent> &events);

private:
    void readEvents();
    void record(WatchEvent::Kind kind, const QString &path);
    void flush();
    void addWatch(const QString &path, bool isRoot);
    void addTree(const QString &folder, bool reportContents);
    void dropTree(const QString &folder);

    const QStringList m_roots;
    const bool m_recursive;
    const int m_debounceMs;
    const int m_fd;
    const QStringList m_excludedNames;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_debounce = nullptr;
    QElapsedTimer m_pendingSince;
    QHash<int, QString> m_folders; // watch descriptor -> path
    QList<WatchEvent> m_pending;
    QSet<QString> m_seen; // kind and path of every pending entry, to list each path once
};

} // namespace tw::host
