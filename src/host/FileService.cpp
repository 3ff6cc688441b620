#include "FileService.h"

#include <QtConcurrent/QtConcurrentRun>

namespace tw::host {

FileService::FileService(QObject *parent)
    : QObject(parent)
{
    // One worker: operations run one at a time in the order they were started, so two writes
    // of the same file land in that order and a read started after a write sees it.
    m_pool.setMaxThreadCount(1);
}

QFuture<Result<bool>> FileService::exists(const QString &path)
{
    return QtConcurrent::run(&m_pool, [path] { return files::exists(path); });
}

QFuture<Status> FileService::createFolder(const QString &path, bool recursive)
{
    return QtConcurrent::run(&m_pool, [path, recursive] { return files::createFolder(path, recursive); });
}

QFuture<Result<QList<files::DirEntry>>> FileService::listFolder(const QString &path)
{
    return QtConcurrent::run(&m_pool, [path] { return files::listFolder(path); });
}

QFuture<Result<QString>> FileService::readTextFile(const QString &path)
{
    return QtConcurrent::run(&m_pool, [path] { return files::readTextFile(path); });
}

QFuture<Status> FileService::writeTextFile(const QString &path, const QString &text)
{
    return QtConcurrent::run(&m_pool, [path, text] { return files::writeTextFile(path, text); });
}

QFuture<Status> FileService::remove(const QString &path, bool recursive)
{
    return QtConcurrent::run(&m_pool, [path, recursive] { return files::remove(path, recursive); });
}

QFuture<Status> FileService::rename(const QString &from, const QString &to)
{
    return QtConcurrent::run(&m_pool, [from, to] { return files::rename(from, to); });
}

} // namespace tw::host
