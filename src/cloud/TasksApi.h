#pragma once

#include "cloud/RemoteTask.h"
#include "cloud/Reply.h"

#include <QFuture>
#include <QList>

namespace tw::cloud {

class BackendClient;

// Remote agent tasks: create, poll, acknowledge delivery.
class TasksApi {
public:
    explicit TasksApi(BackendClient &client)
        : m_client(client)
    {
    }

    // Yields the new task's id (`taskId`).
    QFuture<Reply<QString>> create(const RemoteTaskRequest &request);
    QFuture<Reply<RemoteTask>> get(const QString &id);
    // With `undeliveredOnly`, only tasks whose result was not acknowledged yet.
    QFuture<Reply<QList<RemoteTask>>> list(bool undeliveredOnly = false);
    // Acknowledges that the result was delivered into the vault.
    QFuture<Reply<void>> ack(const QString &id);
    QFuture<Reply<void>> cancel(const QString &id);
    // A development endpoint that asks the backend to run the task.
    QFuture<Reply<void>> devRun(const QString &id);

private:
    BackendClient &m_client;
};

} // namespace tw::cloud
