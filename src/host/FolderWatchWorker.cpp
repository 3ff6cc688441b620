/*
 * Collects the changes a subclass reports into debounced batches on the worker thread. begin()
 * makes the timer before watchRoots(), so record() calls made while watches are installed find it.
 * record() lists each kind and path pair once, grouped by kind, and pushes the timer back; flush()
 * emits the pending list and resets the state.
 */
#include "FolderWatchWorker.h"
#include "host/Log.h"

#include <QTimer>

#include <algorithm>

namespace tw::host {

namespace {
// A steady stream of changes is still delivered at least this many delays apart.
constexpr int maxDelaysHeld = 5;
} // namespace

FolderWatchWorker::FolderWatchWorker(
    QStringList roots, bool recursive, int debounceMs, QStringList excludedNames)
    : m_roots(std::move(roots))
    , m_recursive(recursive)
    , m_debounceMs(debounceMs)
    , m_excludedNames(std::move(excludedNames))
{
}

void FolderWatchWorker::begin()
{
    // Made here rather than in the constructor so the timer is created on the worker thread after
    // the move.
    m_debounce = new QTimer(this);
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(m_debounceMs);
    connect(m_debounce, &QTimer::timeout, this, &FolderWatchWorker::flush);
    watchRoots();
    emit ready();
}

void FolderWatchWorker::record(WatchEvent::Kind kind, const QString &path)
{
    // Example: Modify is 1, so a change to "/v/a.md" gets the key "1/v/a.md".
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
    // Example with 2000 ms: a change every second keeps restarting the timer until 10000 ms after
    // the first pending change; then a zero timer is started once, so the batch goes out on the
    // next loop turn.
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
    // start(0) leaves the interval at zero, so the normal delay is restored for the next batch.
    m_debounce->setInterval(m_debounceMs);
    if (m_pending.isEmpty())
        return;
    // The pending list is emptied as it is emitted.
    emit batch(std::exchange(m_pending, {}));
}

} // namespace tw::host
