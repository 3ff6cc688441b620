/*
 * Runs file operations on a single worker thread fed by a mutex-protected queue. enqueue appends
 * and wakes the worker. work takes up to kMaxGroup operations, runs them inside one
 * files::FlushBatch and commits it, and only then calls each completion with the commit's status,
 * which resolves the futures made by run. waitForIdle waits for an empty queue with no group in
 * flight. The destructor lets the worker drain the queue before joining it.
 */
#include "FileService.h"

namespace tw::host {

namespace {
// A group is cut at this size so the first caller of a long burst does not wait for all of it.
constexpr std::size_t kMaxGroup = 512;
}

FileService::FileService(QObject *parent)
    : QObject(parent)
    , m_worker([this] { work(); })
{
}

FileService::~FileService()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex so the worker cannot miss the wake-up between testing its predicate
        // and waiting.
        m_stopping = true;
    }
    m_wake.notify_all();
    // Returns only after the worker has run every queued group, so every future resolves first.
    m_worker.join();
}

void FileService::enqueue(Operation operation)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(operation));
    }
    m_wake.notify_one();
}

void FileService::waitForIdle()
{
    std::unique_lock lock(m_mutex);
    // A group taken off the queue but not yet delivered still counts through m_running.
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_running; });
}

void FileService::work()
{
    for (;;) {
        std::deque<Operation> group;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            // The queue can be empty here only when stopping, because the wait predicate otherwise
            // holds it.
            if (m_queue.empty())
                return; // stopping, and everything queued has run
            // For example, 1,200 queued operations run as groups of 512, 512 and 176, each with
            // its own flush.
            while (!m_queue.empty() && group.size() < kMaxGroup) {
                group.push_back(std::move(m_queue.front()));
                m_queue.pop_front();
            }
            m_running = true;
        }
        QList<Completion> completions;
        Status flushed;
        {
            files::FlushBatch batch;
            for (Operation &operation : group)
                completions.append(operation());
            flushed = batch.commit();
        }
        // Completions run after the commit and outside the mutex, so one that queues more work
        // does not deadlock in enqueue.
        for (const Completion &complete : std::as_const(completions))
            complete(flushed);
        {
            std::lock_guard lock(m_mutex);
            m_running = false;
        }
        m_idle.notify_all();
    }
}

QFuture<Result<bool>> FileService::exists(const QString &path)
{
    // Arguments are captured by value because the job runs later on the worker thread.
    return run([path] { return files::exists(path); });
}

QFuture<Status> FileService::createFolder(const QString &path, bool recursive)
{
    return run([path, recursive] { return files::createFolder(path, recursive); });
}

QFuture<Result<QList<files::DirEntry>>> FileService::listFolder(const QString &path)
{
    return run([path] { return files::listFolder(path); });
}

QFuture<Result<QString>> FileService::readTextFile(const QString &path)
{
    return run([path] { return files::readTextFile(path); });
}

QFuture<Status> FileService::writeTextFile(const QString &path, const QString &text)
{
    return run([path, text] { return files::writeTextFile(path, text); });
}

QFuture<Status> FileService::remove(const QString &path, bool recursive)
{
    return run([path, recursive] { return files::remove(path, recursive); });
}

QFuture<Status> FileService::rename(const QString &from, const QString &to)
{
    return run([from, to] { return files::rename(from, to); });
}

} // namespace tw::host
