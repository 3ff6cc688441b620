#pragma once

#include "cloud/RemoteTask.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace tw::cloud {
class BackendClient;
}

namespace tw::agents {

// Asks the backend for remote tasks off the interface thread: a client of its own (same backend,
// same error boundary) on the worker thread it is moved to. Each task has at most one request
// open; a task whose request is still open when the next tick comes is left out of that tick.
// Only finished remote tasks (completed, failed, cancelled) are reported back; answers that say
// "queued" or "running" and failed requests end here, and the next tick asks again.
class PollWorker : public QObject {
    Q_OBJECT
public:
    explicit PollWorker(QString baseUrl);
    ~PollWorker() override;

    using Due = QList<std::pair<QString, QString>>; // local task id, remote task id

    // On the worker thread: one GET per due task that has no request open, with `token`.
    void poll(const std::optional<QString> &token, const Due &due);

signals:
    // `requests` GETs were sent for one tick.
    void tickSent(int requests);
    void finished(const QString &taskId, const QString &remoteTaskId, const tw::cloud::RemoteTask &remote);

private:
    QString m_baseUrl;
    std::unique_ptr<cloud::BackendClient> m_client; // made on the worker thread
    QSet<QString> m_open; // local task ids with a request open
};

} // namespace tw::agents
