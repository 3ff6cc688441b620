/*
 * Starts a watch on a thread of its own and relays that thread's batches to the owner's thread.
 * start() checks every path, builds an inotify worker on Linux when the engine is Native and a
 * snapshot worker otherwise, moves it onto a new QThread and wires its signals. Each start and
 * each stop raises a generation counter, and the signal lambdas capture the generation they were
 * made under, so ready or batches from an earlier worker are dropped. stop() ends and joins the
 * thread; the worker deletes itself there.
 */
#include "FolderWatch.h"

#include "InotifyWatchWorker.h"
#include "ScopedFiles.h"
#include "SnapshotWatchWorker.h"

#include <QMetaObject>
#include <QThread>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#endif

namespace tw::host {

QString watchEventKindName(WatchEvent::Kind kind)
{
    switch (kind) {
    case WatchEvent::Kind::Create:
        return QStringLiteral("create");
    case WatchEvent::Kind::Modify:
        return QStringLiteral("modify");
    case WatchEvent::Kind::Remove:
        return QStringLiteral("remove");
    case WatchEvent::Kind::Access:
        return QStringLiteral("access");
    case WatchEvent::Kind::Any:
        return QStringLiteral("any");
    case WatchEvent::Kind::Other:
        return QStringLiteral("other");
    }
    return QStringLiteral("other");
}

FolderWatch::FolderWatch(QObject *parent)
    : QObject(parent)
{
    // Registration lets the queued cross-thread batch connection carry the event list.
    qRegisterMetaType<QList<tw::host::WatchEvent>>();
}

FolderWatch::~FolderWatch()
{
    stop();
}

Status FolderWatch::start(const QStringList &paths, bool recursive, int debounceMs)
{
    // Stopping first is what makes a second start replace the previous watch rather than run
    // beside it.
    stop();
    if (paths.isEmpty())
        return Status::failure(QStringLiteral("Nothing to watch"));
    for (const QString &path : paths) {
        // A failed check and a missing path both return before any thread or worker exists.
        const Result<bool> found = files::exists(path);
        if (!found)
            return Status::failure(found.error());
        if (!found.value())
            return Status::failure(QStringLiteral("Cannot watch a missing path: %1").arg(path));
    }
    // Zero or a negative delay falls back to the default, e.g. start(paths, true, 0) debounces by
    // 2000 ms.
    const int delay = debounceMs > 0 ? debounceMs : defaultDebounceMs;
#ifdef Q_OS_LINUX
    if (m_engine == Engine::Native) {
        // Non-blocking so the worker's read loop ends when the queue is empty; the worker takes
        // over the descriptor. A failure here fails the start without falling back to snapshots.
        const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd < 0)
            return Status::failure(
                QStringLiteral("Cannot watch files: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        m_worker = new InotifyWatchWorker(paths, recursive, delay, m_excludedNames, fd);
    }
#endif
    // Reached on other systems or with System or Polling; the last argument asks for polling.
    if (!m_worker)
        m_worker
            = new SnapshotWatchWorker(paths, recursive, delay, m_excludedNames, m_engine == Engine::Polling);

    // Example: the first start tags its worker 1; stop() raises the counter to 2, so a batch
    // tagged 1 still queued is ignored by deliver().
    const quint64 generation = ++m_generation;
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("FolderWatch"));
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::started, m_worker, &FolderWatchWorker::begin);
    // The worker is deleted on its own thread as the loop ends, so stop() only clears the pointer.
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &FolderWatchWorker::ready, this, [this, generation] {
        if (generation == m_generation && m_thread)
            emit ready();
    });
    connect(m_worker, &FolderWatchWorker::batch, this,
        [this, generation](const QList<WatchEvent> &events) { deliver(generation, events); });
    m_thread->start();
    return {};
}

void FolderWatch::stop()
{
    if (!m_thread)
        return;
    ++m_generation; // batches already queued for this object are dropped
    // Nothing new is queued after this; already queued batches are caught by the generation check.
    disconnect(m_worker, nullptr, this, nullptr);
    m_thread->quit();
    // Blocks until the loop has ended, so the thread object is deleted only after the worker's
    // deleteLater has run.
    m_thread->wait();
    delete m_thread; // the worker was deleted on its thread as it finished
    m_thread = nullptr;
    m_worker = nullptr;
}

void FolderWatch::deliver(quint64 generation, const QList<WatchEvent> &events)
{
    // A check against !m_thread also drops anything arriving after stop(), and empty batches are
    // never emitted.
    if (generation != m_generation || !m_thread || events.isEmpty())
        return;
    emit changed(events);
}

} // namespace tw::host
