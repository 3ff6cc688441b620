#pragma once

#include "host/FolderWatch.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

class QTimer;

namespace tw::host {

// What every way of noticing changes shares; lives on the watch's own thread. A subclass
// installs its watches in watchRoots() and reports each change with record(); changes are
// collected here into batches (see FolderWatch for the debounce rules).
class FolderWatchWorker : public QObject {
    Q_OBJECT
public:
    FolderWatchWorker(QStringList roots, bool recursive, int debounceMs, QStringList excludedNames);

    // Runs on the worker thread once it starts: installs the watches, then emits ready().
    void begin();

signals:
    void ready();
    void batch(const QList<tw::host::WatchEvent> &events);

protected:
    virtual void watchRoots() = 0;
    void record(WatchEvent::Kind kind, const QString &path);
    bool isExcludedFolder(const QString &name) const { return m_excludedNames.contains(name); }

    const QStringList m_roots;
    const bool m_recursive;

private:
    void flush();

    const int m_debounceMs;
    const QStringList m_excludedNames;
    QTimer *m_debounce = nullptr;
    QElapsedTimer m_pendingSince;
    QList<WatchEvent> m_pending;
    QSet<QString> m_seen; // kind and path of every pending entry, to list each path once
};

} // namespace tw::host
