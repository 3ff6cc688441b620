#pragma once

#include "host/Result.h"
#include "host/SqlConnection.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QThread>
#include <QVariantList>

#include <exception>
#include <functional>
#include <map>
#include <memory>

namespace tw::host {

// The host's SQL service. One database worker thread owns every open connection and runs the
// requests one at a time in the order they were made, so writes that are started and not awaited
// still land in order. Each call returns at once; its QFuture resolves on the worker thread, so a
// UI-thread caller continues with `future.then(contextObject, ...)`.
//
// A database is addressed as "sqlite:" followed by the file's absolute path; that address is the
// handle the other calls take. Values are bound to `$1`, `$2`, … in order, never spliced into SQL.
// Only files inside the file scope are opened (ScopedFiles.h: ".." and symbolic links resolved),
// and inside the owner's folder when one is given, so a database never lands elsewhere.
//
// Call from one thread (the UI thread). The destructor finishes every request already made.
class SqlService : public QObject {
    Q_OBJECT
public:
    explicit SqlService(QObject *parent = nullptr);
    ~SqlService() override;

    // Opens (creating when missing) the database and returns its handle, the address itself.
    // Refused when the file lies outside the file scope, or outside `scopeFolder` when given
    // (a vault's index opens only inside that vault). Opening an address that is already open
    // returns the same connection.
    QFuture<Result<QString>> open(const QString &address, const QString &scopeFolder = {});
    QFuture<Result<SqlExecResult>> execute(
        const QString &handle, const QString &sql, const QVariantList &values = {});
    QFuture<Result<QList<SqlRow>>> select(
        const QString &handle, const QString &sql, const QVariantList &values = {});
    QFuture<Status> close(const QString &handle);

    // Runs `job` on the worker thread with the handle's connection, with no other request in
    // between: for a sequence that must stay together, such as a bulk pass in one transaction.
    template <typename R>
    QFuture<Result<R>> run(const QString &handle, std::function<Result<R>(SqlConnection &)> job)
    {
        auto promise = std::make_shared<QPromise<Result<R>>>();
        QFuture<Result<R>> future = promise->future();
        promise->start();
        post([this, handle, job = std::move(job), promise] {
            promise->addResult(invoke<R>(handle, job));
            promise->finish();
        });
        return future;
    }

    // The file path an address names, or an empty string when it is not a "sqlite:" address
    // with an absolute path.
    static QString filePathOf(const QString &address);

private:
    void post(std::function<void()> job);
    SqlConnection *connection(const QString &handle) const; // worker thread only
    static QString notOpen(const QString &handle);

    template <typename R>
    Result<R> invoke(const QString &handle, const std::function<Result<R>(SqlConnection &)> &job)
    {
        SqlConnection *c = connection(handle);
        if (!c)
            return Result<R>::failure(notOpen(handle));
        try {
            return job(*c);
        } catch (const std::exception &e) {
            return Result<R>::failure(QString::fromUtf8(e.what()));
        }
    }

    QThread m_thread;
    QObject *m_worker; // lives on m_thread; requests are queued to it
    std::map<QString, std::unique_ptr<SqlConnection>> m_connections; // touched on m_thread only
};

} // namespace tw::host
