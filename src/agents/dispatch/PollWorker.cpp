/*
 * Runs the backend status requests for remote agent tasks on the worker thread. Each poll() sends
 * one GET per due task that has no request open. It reports through finished() only for answers
 * whose status is terminal, and through tickSent() the number of requests it sent.
 */
#include "agents/dispatch/PollWorker.h"

#include "cloud/BackendClient.h"

namespace tw::agents {

PollWorker::PollWorker(QString baseUrl)
    : m_baseUrl(std::move(baseUrl))
{
}

PollWorker::~PollWorker() = default;

void PollWorker::poll(const std::optional<QString> &token, const Due &due)
{
    // The client is created lazily on the first poll. Constructing the worker elsewhere therefore
    // never builds the client on that thread.
    if (!m_client)
        m_client = std::make_unique<cloud::BackendClient>(m_baseUrl);
    // The provider is replaced on every tick and captures `token` by value. Each request sent in
    // this tick uses the token passed to this call.
    m_client->setTokenProvider([token] { return QtFuture::makeReadyFuture(token); });
    int sent = 0;
    for (const auto &[taskId, remoteId] : due) {
        // Example: with three tasks due and one still waiting for its answer, two GETs go out and
        // tickSent(2) is emitted.
        if (m_open.contains(taskId))
            continue;
        m_open.insert(taskId);
        ++sent;
        m_client->tasks().get(remoteId).then(
            this, [this, taskId, remoteId](const cloud::Reply<cloud::RemoteTask> &answer) {
                // The entry is released before the answer is checked. A failed request therefore
                // frees the task for the next tick as well.
                m_open.remove(taskId);
                if (!answer.ok())
                    return;
                const QString &status = answer.value().status;
                if (status == QLatin1String("completed") || status == QLatin1String("failed")
                    || status == QLatin1String("cancelled"))
                    emit finished(taskId, remoteId, answer.value());
            });
    }
    emit tickSent(sent);
}

} // namespace tw::agents
