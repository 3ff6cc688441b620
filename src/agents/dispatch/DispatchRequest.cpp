/*
 * Copies a local task's skill, title, inputs and context files into a remote task request for the
 * given backend agent. Missing optionals become empty values, and the key id passes through.
 */
#include "agents/dispatch/DispatchRequest.h"

namespace tw::agents {

cloud::RemoteTaskRequest dispatchRequest(
    const model::Task &task, const QString &backendAgentId, const std::optional<QString> &keyId)
{
    cloud::RemoteTaskRequest request;
    request.agentId = backendAgentId;
    request.taskType = task.skillId.value_or(QString());
    request.title = task.title;
    request.userProvided = task.inputs.value_or(model::InputValues {});
    request.contextFiles = task.contextFiles.value_or(QList<model::ContextFile> {});
    request.userApiKeyId = keyId;
    return request;
}

} // namespace tw::agents
