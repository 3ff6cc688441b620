#pragma once

#include "host/Result.h"
#include "host/ScopedFiles.h"

#include <QFuture>
#include <QObject>
#include <QPromise>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

namespace tw::host {

// The asynchronous face of the scoped file operations (ScopedFiles.h) for UI-thread callers:
// each call runs on the service's worker thread and its QFuture resolves there; continue on the
// UI thread with `future.then(contextObject, ...)`. Operations run one at a time, in the order
// started, so two writes of one file land in that order and a read sees every earlier write.
//
// Operations queued together are run as one group and their writes made durable with a single
// flush (files::FlushBatch): a burst of thousands of file writes costs a few flushes instead
// of one each. Futures resolve only after their group's flush.
class FileService : public QObject {
    Q_OBJECT
public:
    explicit FileService(QObject *parent = nullptr);
    ~FileService() override; // finishes every queued operation first

    QFuture<Result<bool>> exists(const QString &path);
    QFuture<Status> createFolder(const QString &path, bool recursive);
    QFuture<Result<QList<files::DirEntry>>> listFolder(const QString &path);
    QFuture<Result<QString>> readTextFile(const QString &path);
    QFuture<Status> writeTextFile(const QString &path, const QString &text);
    QFuture<Status> remove(const QString &path, bool recursive);
    QFuture<Status> rename(const QString &from, const QString &to);

    // Runs `job` (a function of several ScopedFiles calls) as one operation on the service's
    // worker, in order with the operations above. When the group's flush fails, a job returning
    // a Status or Result resolves with that failure instead of its own success.
    template <typename Job> auto run(Job job) -> QFuture<std::invoke_result_t<Job>>
    {
        using R = std::invoke_result_t<Job>;
        auto promise = std::make_shared<QPromise<R>>();
        QFuture<R> future = promise->future();
        enqueue([promise, job = std::move(job)]() mutable -> Completion {
            promise->start();
            try {
                auto value = std::make_shared<R>(job());
                return [promise, value](const Status &flushed) {
                    if (!flushed.ok())
                        promise->addResult(failedBy<R>(flushed, std::move(*value)));
                    else
                        promise->addResult(std::move(*value));
                    promise->finish();
                };
            } catch (...) {
                auto error = std::current_exception();
                return [promise, error](const Status &) {
                    promise->setException(error);
                    promise->finish();
                };
            }
        });
        return future;
    }

    // Blocks until every operation started so far has finished and been flushed. For tests,
    // benchmarks and shutdown; the UI thread never waits on the worker.
    void waitForIdle();

private:
    // What runs on the worker: the operation itself, returning how to deliver its result once
    // the group's writes are flushed.
    using Completion = std::function<void(const Status &flushed)>;
    using Operation = std::function<Completion()>;

    template <typename R> static R failedBy(const Status &flushed, R value)
    {
        if constexpr (std::is_same_v<R, Status>)
            return flushed;
        else if constexpr (requires { R::failure(QString()); })
            return R::failure(flushed.error());
        else
            return value;
    }

    void enqueue(Operation operation);
    void work();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Operation> m_queue;
    bool m_running = false; // a group is being run
    bool m_stopping = false;
    std::thread m_worker;
};

} // namespace tw::host
