/*
 * Serves the agent-task routes. A creation is checked by newTask and parked in m_pending.
 * storePending then writes the whole batch on a later pass of the event loop, answers each waiting
 * Reply with 201 and wakes the runner. Reading, acknowledging, cancelling and the development run
 * route all look a task up by the caller's id and the task id, so another user's task reads as
 * 404. wire turns a stored TaskRecord into the answer's JSON, and chooseKey picks the provider key
 * a new task is bound to.
 */
#include "TasksApi.h"

#include "Clock.h"
#include "Ids.h"
#include "agents/AgentCatalog.h"
#include "agents/TaskRunner.h"
#include "api/WireFormat.h"
#include "http/JsonBody.h"
#include "storage/KeyStore.h"
#include "storage/TaskStore.h"

#include <QMetaObject>

namespace tw::server {

namespace {

using Method = HttpMethod;

constexpr size_t kMaxTitle = 500;

HttpResponse taskNotFound()
{
    return HttpResponse::error(404, "Task not found.");
}

std::string taskId(const HttpRequest &request)
{
    return request.param(u"taskId").toStdString();
}

// The input object: {"userProvided": {key: text}, "context": {"files": [{path, content,
// tokenEstimate}], "totalTokenEstimate": n}}. Both parts may be missing; what is there must
// have these types, so the runner never meets a surprise.
std::optional<std::string> inputProblem(const Json &input)
{
    // A null or missing part counts as absent, and only a part that is present is checked, so {}
    // and {"context": null} both pass. The first problem found becomes the 400 message.
    if (!input.is_object())
        return "\"input\" must be an object.";
    if (input.contains("userProvided") && !input["userProvided"].is_null()) {
        if (!input["userProvided"].is_object())
            return "\"input.userProvided\" must be an object of texts.";
        // Every value must be a string; e.g. {"userProvided": {"tone": 3}} is refused with a
        // message naming "tone".
        for (const auto &[key, value] : input["userProvided"].items())
            if (!value.is_string())
                return "The input \"" + key + "\" must be text.";
    }
    if (input.contains("context") && !input["context"].is_null()) {
        const Json &context = input["context"];
        if (!context.is_object())
            return "\"input.context\" must be an object.";
        if (context.contains("files") && !context["files"].is_null()) {
            if (!context["files"].is_array())
                return "\"input.context.files\" must be a list.";
            // Each file entry needs a string path and a string content; the entry's other members
            // are not checked here.
            for (const Json &file : context["files"])
                if (!file.is_object() || !file.contains("path") || !file["path"].is_string()
                    || !file.contains("content") || !file["content"].is_string())
                    return "Each context file needs a text \"path\" and \"content\".";
        }
    }
    return std::nullopt;
}

} // namespace

TasksApi::TasksApi(TaskStore &tasks, KeyStore &keys, const AgentCatalog &catalog, TaskRunner &runner,
    const Authenticator &auth, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_tasks(tasks)
    , m_keys(keys)
    , m_catalog(catalog)
    , m_runner(runner)
    , m_auth(auth)
    , m_clock(clock)
{
}

void TasksApi::registerRoutes(Router &router, bool devRoutes)
{
    using Self = TasksApi;
    // Adapts a member function to the authenticator's synchronous guard, which calls it with the
    // authenticated Caller.
    const auto bind = [this](HttpResponse (Self::*method)(const HttpRequest &, const Caller &)) {
        return m_auth.guard(
            [this, method](const HttpRequest &r, const Caller &c) { return (this->*method)(r, c); });
    };
    // Creation uses the asynchronous guard because its Reply waits in m_pending and is only
    // answered once storePending has committed the batch.
    router.add(Method::Post, "/api/tasks",
        m_auth.guardAsync(
            [this](const HttpRequest &r, const Caller &c, Reply reply) { create(r, c, std::move(reply)); }));
    router.add(Method::Get, "/api/tasks", bind(&Self::list));
    router.add(Method::Get, "/api/tasks/:taskId", bind(&Self::get));
    router.add(Method::Post, "/api/tasks/:taskId/ack", bind(&Self::acknowledge));
    router.add(Method::Post, "/api/tasks/:taskId/cancel", bind(&Self::cancel));
    // The run-now route is registered only when devRoutes is set.
    if (devRoutes)
        router.add(Method::Post, "/api/dev/run-task/:taskId", bind(&Self::runNow));
}

Json TasksApi::wire(const TaskRecord &task)
{
    // Progress is only ever 0 or 100; e.g. a running task shows 0, while a failed or cancelled one
    // shows 100.
    const bool finished = task.status == "completed" || task.status == "failed" || task.status == "cancelled";
    Json out { { "id", task.id }, { "agentId", task.agentId }, { "taskType", task.taskType },
        { "title", task.title }, { "status", task.status }, { "progress", finished ? 100 : 0 },
        { "createdAt", WireFormat::isoTime(task.createdAt) },
        { "startedAt", WireFormat::optionalTime(task.startedAt) },
        { "completedAt", WireFormat::optionalTime(task.completedAt) },
        { "acknowledged", task.acknowledgedAt.has_value() } };
    // Delivered results are not sent again.
    if (task.result && !task.acknowledgedAt)
        out["result"] = *task.result;
    // A failed task always carries an error object; when no message is stored, the generic text is
    // used.
    if (task.status == "failed")
        out["error"] = Json { { "message", task.errorMessage.value_or("The task failed.") } };
    return out;
}

Result<ProviderKeyRecord> TasksApi::chooseKey(
    KeyStore &keys, const std::string &userId, const std::optional<std::string> &keyId)
{
    // A named key must belong to userId. An unknown id is refused rather than replaced by another
    // key.
    if (keyId) {
        auto key = keys.keyOf(userId, *keyId);
        if (!key)
            return HttpResponse::error(400, "That API key was not found. Choose another key in Settings.");
        return *key;
    }
    const auto all = keys.keysOf(userId);
    // Providers are tried in this order. Within one provider, the active default key wins, else
    // the first active key seen. E.g. with an active non-default Anthropic key and a default
    // OpenAI key, the Anthropic key is chosen because Anthropic is searched first.
    for (const char *provider : { "anthropic", "openai" }) {
        std::optional<ProviderKeyRecord> fallback;
        for (const ProviderKeyRecord &key : all) {
            if (key.provider != provider || key.status != "active")
                continue;
            if (key.isDefault)
                return key;
            if (!fallback)
                fallback = key;
        }
        if (fallback)
            return *fallback;
    }
    // Reached only when the caller has no active key of either provider.
    return HttpResponse::error(400, "Add an Anthropic or OpenAI API key in Settings to run agent tasks.");
}

void TasksApi::create(const HttpRequest &request, const Caller &caller, Reply reply)
{
    // Validation runs at once, so a bad request is answered without waiting for the batch.
    auto task = newTask(request, caller);
    if (!task) {
        reply(task.failure());
        return;
    }
    // Only the first creation in a pass queues storePending. The queued call runs after the
    // current event handling, so later creations in the same pass just join the vector.
    if (m_pending.empty())
        QMetaObject::invokeMethod(this, &TasksApi::storePending, Qt::QueuedConnection);
    m_pending.emplace_back(std::move(*task), std::move(reply));
}

void TasksApi::storePending()
{
    // clear() is needed because a moved-from vector is valid but not guaranteed empty, and create
    // relies on an empty m_pending to schedule the next batch.
    auto pending = std::move(m_pending);
    m_pending.clear();
    std::vector<TaskRecord> tasks;
    for (const auto &[task, reply] : pending)
        tasks.push_back(task);
    // All tasks go to the store in one insertTasks call. If it throws, every waiting creation gets
    // the same 500 and none is answered as created.
    try {
        m_tasks.insertTasks(tasks);
    } catch (const std::exception &e) {
        qWarning("Could not store new tasks: %s", e.what());
        for (const auto &[task, reply] : pending)
            reply(HttpResponse::error(500, "Something went wrong on the server. Try again in a moment."));
        return;
    }
    // Replies go out only after the insert has returned, and the runner is woken once for the
    // whole batch.
    for (const auto &[task, reply] : pending)
        reply(HttpResponse::json(Json { { "taskId", task.id }, { "status", task.status } }, 201));
    m_runner.wake();
}

Result<TaskRecord> TasksApi::newTask(const HttpRequest &request, const Caller &caller)
{
    // Checks run in this order: JSON body, field types, executionMode, input shape, title, agent,
    // skill, key. The first failure becomes the answer.
    const auto body = JsonBody::object(request);
    if (!body)
        return body.failure();
    FieldReader fields(*body);
    const auto agentId = fields.string("agentId", Need::Required);
    const auto taskType = fields.string("taskType", Need::Required);
    const auto title = fields.string("title", Need::Required);
    const auto mode = fields.string("executionMode", Need::Optional);
    const auto keyId = fields.string("userApiKeyId", Need::Optional);
    if (!fields.ok())
        return fields.failure();
    // executionMode may be omitted, but if it is given it must be "byok".
    if (mode && *mode != "byok")
        return HttpResponse::error(
            400, "\"executionMode\" must be \"byok\": tasks run with your own API key.");
    // A missing or null input becomes an empty object, which inputProblem accepts.
    const Json input
        = body->contains("input") && !(*body)["input"].is_null() ? (*body)["input"] : Json::object();
    if (const auto problem = inputProblem(input))
        return HttpResponse::error(400, *problem);
    // size() counts the bytes of the string, so kMaxTitle is a limit in bytes; an empty title is
    // refused as well.
    if (title->empty() || title->size() > kMaxTitle)
        return HttpResponse::error(400, "A task needs a title of at most 500 characters.");

    const Json *agent = m_catalog.find(*agentId);
    if (!agent)
        return HttpResponse::error(400, "There is no agent \"" + *agentId + "\".");
    // The task type must equal the id of one of the agent's skills.
    bool hasSkill = false;
    for (const Json &skill : (*agent)["skills"])
        hasSkill = hasSkill || skill["id"] == *taskType;
    if (!hasSkill)
        return HttpResponse::error(
            400, "The agent " + (*agent)["name"].get<std::string>() + " has no skill \"" + *taskType + "\".");
    // The key is resolved now so that no task is stored without one; only its id is kept on the
    // record.
    const auto key = chooseKey(m_keys, caller.userId, keyId);
    if (!key)
        return key.failure();

    TaskRecord task;
    task.id = Ids::make("task");
    task.userId = caller.userId;
    // The agent id is taken from the catalog entry that find returned.
    task.agentId = (*agent)["id"].get<std::string>();
    task.taskType = *taskType;
    task.title = *title;
    // The input is stored as compact JSON. error_handler_t::replace puts U+FFFD in place of
    // invalid UTF-8 instead of throwing, and false leaves non-ASCII text unescaped.
    task.input = input.dump(-1, ' ', false, Json::error_handler_t::replace);
    task.keyId = key->id;
    // Every new task starts queued, with no start or completion time.
    task.status = "queued";
    task.createdAt = m_clock.nowMs();
    return task;
}

HttpResponse TasksApi::get(const HttpRequest &request, const Caller &caller)
{
    const auto task = m_tasks.taskOf(caller.userId, taskId(request));
    return task ? HttpResponse::json(wire(*task)) : taskNotFound();
}

HttpResponse TasksApi::list(const HttpRequest &request, const Caller &caller)
{
    // Only the exact value "true" turns on the undelivered filter; any other value lists all of
    // the caller's tasks.
    const bool undelivered = request.queryValue(QStringLiteral("undelivered")) == QLatin1String("true");
    Json out = Json::array();
    for (const TaskRecord &task : m_tasks.tasksOf(caller.userId, undelivered))
        out.push_back(wire(task));
    return HttpResponse::json(out);
}

HttpResponse TasksApi::acknowledge(const HttpRequest &request, const Caller &caller)
{
    const std::string id = taskId(request);
    // The task is looked up first so that an unknown task gives 404, while one the store will not
    // acknowledge gives 409.
    const auto task = m_tasks.taskOf(caller.userId, id);
    if (!task)
        return taskNotFound();
    if (!m_tasks.acknowledge(caller.userId, id, m_clock.nowMs()))
        return HttpResponse::error(409, "The task has not finished yet.");
    return HttpResponse::noContent();
}

HttpResponse TasksApi::cancel(const HttpRequest &request, const Caller &caller)
{
    const std::string id = taskId(request);
    const auto task = m_tasks.taskOf(caller.userId, id);
    if (!task)
        return taskNotFound();
    // A successful cancel also stops any provider call running for the task. A failed cancel of a
    // task that is already cancelled is answered like a success, so repeating the request does no
    // harm; any other finished task gives 409.
    if (m_tasks.cancel(caller.userId, id, m_clock.nowMs()))
        m_runner.stopCall(id);
    else if (task->status != "cancelled")
        return HttpResponse::error(409, "The task has already finished.");
    // The task is read again so the answer shows the status and times the cancel wrote.
    const auto now = m_tasks.taskOf(caller.userId, id);
    return now ? HttpResponse::json(wire(*now)) : taskNotFound();
}

HttpResponse TasksApi::runNow(const HttpRequest &request, const Caller &caller)
{
    const std::string id = taskId(request);
    const auto task = m_tasks.taskOf(caller.userId, id);
    if (!task)
        return taskNotFound();
    // Only a queued task is handed to the runner. In every case the answer is 202 with the task as
    // it was read before the call.
    if (task->status == "queued")
        m_runner.runSoon(id);
    return HttpResponse::json(wire(*task), 202);
}

} // namespace tw::server
