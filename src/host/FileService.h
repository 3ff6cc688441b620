#pragma once

#include "host/Result.h"
#include "host/ScopedFiles.h"

#include <QFuture>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace tw::host {

// The asynchronous face of the scoped file operations (ScopedFiles.h) for UI-thread callers:
// each call runs on a worker thread and its QFuture resolves there; continue on the UI thread
// with `future.then(contextObject, ...)`. Operations run one at a time, in the order started.
class FileService : public QObject {
    Q_OBJECT
public:
    explicit FileService(QObject *parent = nullptr);

    QFuture<Result<bool>> exists(const QString &path);
    QFuture<Status> createFolder(const QString &path, bool recursive);
    QFuture<Result<QList<files::DirEntry>>> listFolder(const QString &path);
    QFuture<Result<QString>> readTextFile(const QString &path);
    QFuture<Status> writeTextFile(const QString &path, const QString &text);
    QFuture<Status> remove(const QString &path, bool recursive);
    QFuture<Status> rename(const QString &from, const QString &to);

    // Runs `job` (a function of several ScopedFiles calls) as one operation on the service's
    // worker, in order with the operations above.
    template <typename Job> auto run(Job job) { return QtConcurrent::run(&m_pool, std::move(job)); }

    QThreadPool *pool() { return &m_pool; }

private:
    QThreadPool m_pool;
};

} // namespace tw::host
