#pragma once

#include "api/Authenticator.h"
#include "http/Result.h"
#include "storage/Records.h"

namespace tw::server {

class AgentCatalog;
class Clock;
class KeyStore;
class TaskRunner;
class TaskStore;

// Agent tasks: created by the caller for an agent's skill, run by the TaskRunner with the
// caller's own provider key, read back until the result is acknowledged. A task is its
// creator's alone: for anyone else it does not exist (404).
class TasksApi {
public:
    TasksApi(TaskStore &tasks, KeyStore &keys, const AgentCatalog &catalog, TaskRunner &runner,
        const Authenticator &auth, const Clock &clock);
    // `devRoutes`: also POST /api/dev/run-task/:taskId.
    void registerRoutes(Router &router, bool devRoutes);

    // A task as the application reads it. The result is left out once acknowledged.
    static Json wire(const TaskRecord &task);

    // The key a task runs with: the one named, or the caller's default active key (Anthropic
    // first, then OpenAI).
    static Result<ProviderKeyRecord> chooseKey(
        KeyStore &keys, const std::string &userId, const std::optional<std::string> &keyId);

private:
    HttpResponse create(const HttpRequest &request, const Caller &caller);
    HttpResponse get(const HttpRequest &request, const Caller &caller);
    HttpResponse list(const HttpRequest &request, const Caller &caller);
    HttpResponse acknowledge(const HttpRequest &request, const Caller &caller);
    HttpResponse cancel(const HttpRequest &request, const Caller &caller);
    HttpResponse runNow(const HttpRequest &request, const Caller &caller);

    TaskStore &m_tasks;
    KeyStore &m_keys;
    const AgentCatalog &m_catalog;
    TaskRunner &m_runner;
    const Authenticator &m_auth;
    const Clock &m_clock;
};

} // namespace tw::server
