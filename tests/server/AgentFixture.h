#pragma once

#include "ApiClient.h"

#include <QTest>

// What the agent task tests share: an agent and skill of the built-in catalog, a task body for
// them, and waiting for a task to reach a status.
namespace agents {

inline const std::string kAgentId = "agt_01_marketing_director";
inline const std::string kSkillId = "marketing-plan";
inline const QByteArray kAnthropicKey = "sk-ant-api03-FAKEanthropic0123456789abcdEFGH";
inline const QByteArray kOtherAnthropicKey = "sk-ant-api03-FAKEsecond0123456789abcdefIJKL";
inline const QByteArray kOpenAiKey = "sk-proj-FAKEopenai0123456789abcdefMNOP";

inline Json taskBody(const std::string &title, const std::string &goals = "Grow the newsletter")
{
    return Json { { "agentId", kAgentId }, { "taskType", kSkillId }, { "title", title },
        { "input",
            { { "userProvided", { { "quarter", "Q3 2025" }, { "goals", goals } } },
                { "context",
                    { { "files",
                          Json::array({ Json { { "path", "Business Context/strategy.md" },
                              { "content", "We sell ``` fenced kites to schools." },
                              { "tokenEstimate", 9 } } }) },
                        { "totalTokenEstimate", 9 } } } } },
        { "executionMode", "byok" } };
}

inline std::string addKey(
    ApiClient &api, const ApiClient::Account &user, const char *provider, const QByteArray &key)
{
    const ApiReply reply = api.send("POST", "/api/keys",
        Json { { "provider", provider }, { "key", key.toStdString() } }, user.accessToken);
    return reply.status == 201 ? reply.json["id"].get<std::string>() : std::string();
}

inline std::string createTask(ApiClient &api, const ApiClient::Account &user, const Json &body)
{
    const ApiReply reply = api.send("POST", "/api/tasks", body, user.accessToken);
    if (reply.status != 201)
        qWarning("task creation failed: %d %s", reply.status, reply.body.constData());
    return reply.status == 201 ? reply.json["taskId"].get<std::string>() : std::string();
}

inline Json getTask(ApiClient &api, const ApiClient::Account &user, const std::string &id)
{
    return api.send("GET", QString::fromStdString("/api/tasks/" + id), QByteArray(), user.accessToken).json;
}

// Polls until the task's status is one of `statuses`; the task as last read. The limit only
// stops a broken test from hanging.
inline Json waitForStatus(ApiClient &api, const ApiClient::Account &user, const std::string &id,
    std::initializer_list<const char *> statuses, int limitMs = 20000)
{
    Json task;
    [[maybe_unused]] const bool reached = QTest::qWaitFor(
        [&] {
            task = getTask(api, user, id);
            for (const char *status : statuses)
                if (task.value("status", "") == status)
                    return true;
            QTest::qWait(20);
            return false;
        },
        limitMs);
    return task;
}

} // namespace agents
