/*
 * Maps each remote task call onto a backend path and reads its JSON answer. create yields the
 * taskId, get and list read RemoteTask records, and ack, cancel and devRun discard the answer
 * body.
 */
#include "cloud/TasksApi.h"

#include "cloud/BackendClient.h"
#include "cloud/ReplyMapping.h"

namespace tw::cloud {

namespace {

QString taskPath(const QString &id)
{
    return "/api/tasks/" + BackendClient::pathSegment(id);
}

} // namespace

QFuture<Reply<QString>> TasksApi::create(const RemoteTaskRequest &request)
{
    return mapJson<QString>(m_client.requestJson("POST", QStringLiteral("/api/tasks"), request.toJson()),
        [](const Json &json) { return wire::requiredText(json, "taskId"); });
}

QFuture<Reply<RemoteTask>> TasksApi::get(const QString &id)
{
    return mapJson<RemoteTask>(m_client.requestJson("GET", taskPath(id)), RemoteTask::fromJson);
}

QFuture<Reply<QList<RemoteTask>>> TasksApi::list(bool undeliveredOnly)
{
    const QString path
        = undeliveredOnly ? QStringLiteral("/api/tasks?undelivered=true") : QStringLiteral("/api/tasks");
    // A list answer that is not a JSON array fails as a WireFormatError from wire::array, and one
    // malformed element fails the whole list.
    return mapJson<QList<RemoteTask>>(m_client.requestJson("GET", path), [](const Json &json) {
        return wire::listOf<RemoteTask>(json, "the task list", RemoteTask::fromJson);
    });
}

QFuture<Reply<void>> TasksApi::ack(const QString &id)
{
    return ignoreAnswer(m_client.requestJson("POST", taskPath(id) + "/ack"));
}

QFuture<Reply<void>> TasksApi::cancel(const QString &id)
{
    return ignoreAnswer(m_client.requestJson("POST", taskPath(id) + "/cancel"));
}

QFuture<Reply<void>> TasksApi::devRun(const QString &id)
{
    // devRun uses its own development path rather than taskPath, but still passes the id through
    // pathSegment.
    return ignoreAnswer(m_client.requestJson("POST", "/api/dev/run-task/" + BackendClient::pathSegment(id)));
}

} // namespace tw::cloud
