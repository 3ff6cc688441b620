/*
 * Counts writes that have started and not yet finished. Each tracked future gets a continuation on
 * this object's thread that logs a failure or runs onSuccess, then decrements the count. Reaching
 * zero emits idle, which waitForIdle listens for.
 */
#include "model/stores/PendingWrites.h"
#include "model/stores/Log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QtDebug>

namespace tw::stores {

void PendingWrites::track(QFuture<host::Status> future, const QString &what, std::function<void()> onSuccess)
{
    // The count is raised before the continuation is attached, so even a future that has already
    // finished decrements a counted write.
    started();
    future
        .then(this,
            [this, what, onSuccess](const host::Status &status) {
                if (!status.ok())
                    logFailure(what, status.error());
                else if (onSuccess)
                    onSuccess();
                finished();
            })
        .onFailed(this, [this, what](const std::exception &e) {
            // A future that ends in an exception is logged with the exception's message and still
            // counted as finished.
            logFailure(what, QString::fromUtf8(e.what()));
            finished();
        });
}

bool PendingWrites::waitForIdle(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Each pass ends on idle or after 20 ms, then rechecks the count and the deadline. The default
    // 30000 ms allows about 1500 passes.
    while (m_count > 0 && !deadline.hasExpired()) {
        QEventLoop loop;
        connect(this, &PendingWrites::idle, &loop, &QEventLoop::quit);
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return m_count == 0;
}

void PendingWrites::logFailure(const QString &what, const QString &error)
{
    qCWarning(lcStores).noquote() << QStringLiteral("Failed to %1: %2").arg(what, error);
}

void PendingWrites::finished()
{
    // idle fires only on the step down to zero, not on every finished write.
    if (--m_count == 0)
        emit idle();
}

} // namespace tw::stores
