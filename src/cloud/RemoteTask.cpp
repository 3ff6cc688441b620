/*
 * Writes the body that creates a task run and reads a task the backend reports back. toJson nests
 * the user's inputs and the context files under "input"; fromJson accepts the error as either a
 * bare text or an object with a message.
 */
#include "cloud/RemoteTask.h"

#include "model/records/RecordJson.h"

namespace tw::cloud {

Json RemoteTaskRequest::toJson() const
{
    Json files = Json::array();
    qint64 totalTokens = 0;
    for (const model::ContextFile &file : contextFiles) {
        files.push_back(model::json::from(file));
        // Sums the files' own estimates: two files of 1200 and 800 tokens send a
        // totalTokenEstimate of 2000.
        totalTokens += file.tokenEstimate;
    }
    Json body = { { "agentId", wire::utf8(agentId) }, { "taskType", wire::utf8(taskType) },
        { "title", wire::utf8(title) },
        { "input",
            { { "userProvided", model::json::fromInputs(userProvided) },
                { "context", { { "files", files }, { "totalTokenEstimate", totalTokens } } } } },
        { "executionMode", "byok" } };
    // Omitted when unset rather than sent as null.
    if (userApiKeyId)
        body["userApiKeyId"] = wire::utf8(*userApiKeyId);
    return body;
}

RemoteTask RemoteTask::fromJson(const Json &json)
{
    wire::object(json, "a task");
    RemoteTask task { wire::requiredText(json, "id"), wire::text(json, "taskType"),
        wire::text(json, "createdAt"), wire::text(json, "status"), wire::number(json, "progress"),
        wire::optionalText(json, "result"), std::nullopt, wire::optionalText(json, "completedAt") };
    // The failure arrives as {"message": ...}; a bare text is taken as the message.
    const auto error = json.find("error");
    // A null or missing error leaves errorMessage empty, as set by the initializer.
    if (error != json.end() && error->is_string())
        task.errorMessage = wire::fromUtf8(error->get<std::string>());
    else if (error != json.end() && !error->is_null())
        task.errorMessage = wire::optionalText(wire::object(*error, "a task error"), "message");
    return task;
}

} // namespace tw::cloud
