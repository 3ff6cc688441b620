#pragma once

#include "cloud/Reply.h"
#include "cloud/WireFormat.h"
#include "model/records/Agent.h"
#include "model/records/InputValues.h"

#include <QFuture>
#include <QList>

#include <optional>

namespace tw::cloud {

class BackendClient;

// What the backend needs to suggest values for a skill's inputs. Optional texts are left out
// of the request when absent.
struct InputsRequest {
    struct SiblingTask {
        QString title;
        std::optional<QString> description;
    };

    QString userApiKeyId;
    QString skillName;
    QString skillDescription;
    QList<tw::model::SkillInput> inputSchema; // the skill's; empty sends an empty map
    QString taskTitle;
    std::optional<QString> taskDescription;
    QString projectName;
    std::optional<QString> projectDescription;
    std::optional<QString> projectGoal;
    QList<SiblingTask> siblingTasks;

    Json toJson() const;
};

// Suggested values for a skill's inputs, written by an AI with the user's key.
class InputsApi {
public:
    explicit InputsApi(BackendClient &client)
        : m_client(client)
    {
    }

    // Yields the suggested text for each input key, in the order the backend sent.
    QFuture<Reply<tw::model::InputValues>> run(const InputsRequest &request);

private:
    BackendClient &m_client;
};

} // namespace tw::cloud
