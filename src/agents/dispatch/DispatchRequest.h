#pragma once

#include "cloud/RemoteTask.h"
#include "model/records/Task.h"

#include <QString>

#include <optional>

namespace tw::agents {

// The remote task for a local agent task: the catalog agent's backend id, the task's skill and
// title, its inputs and context files (empty when it has none), run with the user's own key
// (`keyId`, left out when the caller has no explicit choice).
cloud::RemoteTaskRequest dispatchRequest(const model::Task &task, const QString &backendAgentId,
    const std::optional<QString> &keyId = std::nullopt);

} // namespace tw::agents
