/*
 * Builds the request body for input suggestions and reads the backend's answer into InputValues.
 * toJson writes each text as UTF-8 and leaves absent optional texts out; run posts that body and
 * maps the parsed reply through mapJson, where a body of the wrong shape becomes a parse error.
 */
#include "cloud/InputsApi.h"

#include "cloud/BackendClient.h"
#include "cloud/ReplyMapping.h"
#include "model/records/RecordJson.h"

namespace tw::cloud {

namespace {

void putOptional(Json &body, const char *key, const std::optional<QString> &value)
{
    // The key is left out entirely when the value is absent, rather than sent as null.
    if (value)
        body[key] = wire::utf8(*value);
}

} // namespace

Json InputsRequest::toJson() const
{
    Json body = { { "userApiKeyId", wire::utf8(userApiKeyId) }, { "skillName", wire::utf8(skillName) },
        { "skillDescription", wire::utf8(skillDescription) },
        { "inputSchema", model::json::fromSkillInputs(inputSchema) },
        { "taskTitle", wire::utf8(taskTitle) } };
    putOptional(body, "taskDescription", taskDescription);
    body["projectName"] = wire::utf8(projectName);
    putOptional(body, "projectDescription", projectDescription);
    putOptional(body, "projectGoal", projectGoal);
    // Always sent, as an empty array when there are no sibling tasks.
    Json siblings = Json::array();
    for (const SiblingTask &task : siblingTasks) {
        Json sibling = { { "title", wire::utf8(task.title) } };
        putOptional(sibling, "description", task.description);
        siblings.push_back(sibling);
    }
    body["siblingTasks"] = siblings;
    return body;
}

QFuture<Reply<model::InputValues>> InputsApi::run(const InputsRequest &request)
{
    return mapJson<model::InputValues>(
        m_client.requestJson("POST", QStringLiteral("/api/generate-inputs"), request.toJson()),
        [](const Json &json) {
            model::InputValues inputs;
            const auto found = wire::object(json, "the inputs answer").find("inputs");
            // A missing or null "inputs" member yields no values rather than a failure.
            if (found == json.end() || found->is_null())
                return inputs;
            for (const auto &[key, value] : wire::object(*found, "the inputs").items()) {
                // A suggestion is text; a number or list the model wrote is kept as its JSON text.
                if (value.is_null())
                    continue;
                inputs.set(wire::fromUtf8(key),
                    value.is_string() ? wire::fromUtf8(value.get<std::string>())
                                      : wire::fromUtf8(value.dump()));
            }
            return inputs;
        });
}

} // namespace tw::cloud
