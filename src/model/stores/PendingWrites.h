#pragma once

#include "host/Result.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <type_traits>

namespace tw::stores {

// The index and file writes that store operations start and do not wait for. Each is tracked
// until it finishes; a failure is logged as "Failed to <what>: <error>" and otherwise swallowed,
// because memory already holds the change. The count lets tests and benchmarks wait until
// everything started has landed (`waitForIdle`); the application never waits.
class PendingWrites : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    int count() const { return m_count; }
    // Every write started since this object was made; tests compare it before and after.
    qint64 startedTotal() const { return m_startedTotal; }

    // Tracks `future`; on success `onSuccess` runs on this object's thread with the value.
    template <typename T>
    void track(
        QFuture<host::Result<T>> future, const QString &what, std::function<void(const T &)> onSuccess = {})
    {
        started();
        future
            .then(this,
                [this, what, onSuccess](const host::Result<T> &result) {
                    if (!result.ok())
                        logFailure(what, result.error());
                    else if (onSuccess)
                        onSuccess(result.value());
                    finished();
                })
            .onFailed(this, [this, what](const std::exception &e) {
                logFailure(what, QString::fromUtf8(e.what()));
                finished();
            });
    }

    void track(QFuture<host::Status> future, const QString &what, std::function<void()> onSuccess = {});

    // Runs the event loop until no write is pending or `timeoutMs` has passed; true when idle.
    bool waitForIdle(int timeoutMs = 30000);

    static void logFailure(const QString &what, const QString &error);

signals:
    void idle();

private:
    void started()
    {
        ++m_count;
        ++m_startedTotal;
    }
    void finished();

    int m_count = 0;
    qint64 m_startedTotal = 0;
};

} // namespace tw::stores
