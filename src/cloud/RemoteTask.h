#pragma once

#include "cloud/WireFormat.h"
#include "model/records/InputValues.h"
#include "model/records/Task.h"

#include <QList>
#include <QString>

#include <optional>

namespace tw::cloud {

// The body of a task creation. Runs always use the user's own provider key ("byok").
struct RemoteTaskRequest {
    QString agentId; // the catalog agent's `id`
    QString taskType; // the skill's `id`
    QString title;
    tw::model::InputValues userProvided;
    QList<tw::model::ContextFile> contextFiles; // sent unchanged
    std::optional<QString> userApiKeyId; // left out when the caller has no explicit choice

    Json toJson() const;
};

// A task as the backend reports it.
struct RemoteTask {
    QString id;
    QString taskType;
    QString createdAt;
    QString status; // "queued", "running", "completed", "failed" or "cancelled"
    double progress = 0; // percent, 0 when absent
    std::optional<QString> result; // absent once delivered (acknowledged)
    std::optional<QString> errorMessage; // the `error` object's `message`, on failure
    std::optional<QString> completedAt;

    static RemoteTask fromJson(const Json &json);
};

} // namespace tw::cloud
