/*
 * Runs every database request on one worker thread, in the order the requests were made. Each
 * public call creates a QPromise, posts a closure to m_worker through a queued invocation, and
 * returns the promise's future. The closure runs on the worker, where it reads or changes
 * m_connections. Connections are keyed by the address text, are created by open, used by execute,
 * select and run, and destroyed by close or the destructor.
 */
#include "host/SqlService.h"

#include "host/ScopedFiles.h"

#include <QDir>

namespace tw::host {

SqlService::SqlService(QObject *parent)
    : QObject(parent)
    , m_worker(new QObject)
{
    // The worker is moved to the thread before the thread starts, so the first queued request
    // already runs there. When the thread finishes, deleteLater removes the worker.
    m_thread.setObjectName(QStringLiteral("tw-sql"));
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

SqlService::~SqlService()
{
    // Queued behind every request already made, so those finish first.
    post([this] {
        // Connections are destroyed on the worker thread, the only thread that ever used them,
        // before the loop quits and wait() returns.
        m_connections.clear();
        QThread::currentThread()->quit();
    });
    m_thread.wait();
}

void SqlService::post(std::function<void()> job)
{
    // A queued invocation with a functor runs on m_worker's thread, and the jobs run one at a time
    // in the order they were posted.
    QMetaObject::invokeMethod(m_worker, std::move(job), Qt::QueuedConnection);
}

QString SqlService::filePathOf(const QString &address)
{
    // For example, "sqlite:/data/a.db" gives "/data/a.db", while "sqlite:a.db" and a bare
    // "sqlite:" give an empty string.
    static const QString scheme = QStringLiteral("sqlite:");
    if (!address.startsWith(scheme))
        return {};
    const QString path = address.mid(scheme.size());
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return {};
    return path;
}

QString SqlService::notOpen(const QString &handle)
{
    return QStringLiteral("database %1 is not open").arg(handle);
}

SqlConnection *SqlService::connection(const QString &handle) const
{
    auto it = m_connections.find(handle);
    return it == m_connections.end() ? nullptr : it->second.get();
}

QFuture<Result<QString>> SqlService::open(const QString &address, const QString &scopeFolder)
{
    // The promise is shared so that the posted closure keeps it alive after this call returns. It
    // is started before the future is handed out.
    auto promise = std::make_shared<QPromise<Result<QString>>>();
    QFuture<Result<QString>> future = promise->future();
    promise->start();
    post([this, address, scopeFolder, promise] {
        const QString path = filePathOf(address);
        if (path.isEmpty()) {
            promise->addResult(Result<QString>::failure(
                QStringLiteral("not a database address: expected \"sqlite:\" and an absolute path")));
        } else if (scopeFolder.isEmpty() ? !files::inScope(path) : !files::inScopeUnder(path, scopeFolder)) {
            promise->addResult(Result<QString>::failure(
                QStringLiteral("database outside the allowed folders: %1").arg(path)));
        } else if (connection(address)) {
            promise->addResult(address);
        } else if (auto opened = SqlConnection::open(path); !opened) {
            promise->addResult(Result<QString>::failure(opened.error()));
        } else {
            m_connections.emplace(address, std::move(opened).value());
            promise->addResult(address);
        }
        promise->finish();
    });
    return future;
}

QFuture<Result<SqlExecResult>> SqlService::execute(
    const QString &handle, const QString &sql, const QVariantList &values)
{
    // sql and values are captured by copy because the job runs later, on the worker thread.
    return run<SqlExecResult>(handle, [sql, values](SqlConnection &c) { return c.execute(sql, values); });
}

QFuture<Result<QList<SqlRow>>> SqlService::select(
    const QString &handle, const QString &sql, const QVariantList &values)
{
    return run<QList<SqlRow>>(handle, [sql, values](SqlConnection &c) { return c.select(sql, values); });
}

QFuture<Status> SqlService::close(const QString &handle)
{
    auto promise = std::make_shared<QPromise<Status>>();
    QFuture<Status> future = promise->future();
    promise->start();
    post([this, handle, promise] {
        // Closing a handle that is not open is not an error: the end state is the same.
        m_connections.erase(handle);
        promise->addResult(Status());
        promise->finish();
    });
    return future;
}

} // namespace tw::host
