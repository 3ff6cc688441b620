#pragma once

#include "api/Authenticator.h"
#include "http/Result.h"
#include "storage/Records.h"

#include <QObject>
#include <vector>

namespace tw::server {

class AgentCatalog;
class Clock;
class KeyStore;
class TaskRunner;
class TaskStore;

// Agent tasks: created by the caller for an agent's skill, run by the TaskRunner with the
// caller's own provider key, read back until the result is acknowledged. A task is its
// creator's alone: for anyone else it does not exist (404).
//
// Creations that arrive together are stored together: each is checked at once, then written
// with the others of the same pass through the event loop in one transaction, and answered after
// it commits. A burst of creations costs one sync to disk instead of one each, so other requests
// do not queue behind a row of syncs.
class TasksApi : public QObject {
    Q_OBJECT
public:
    TasksApi(TaskStore &tasks, KeyStore &keys, const AgentCatalog &catalog, TaskRunner &runner,
        const Authenticator &auth, const Clock &clock, QObject *parent = nullptr);
    // `devRoutes`: also POST /api/dev/run-task/:taskId.
    void registerRoutes(Router &router, bool devRoutes);

    // A task as the application reads it. The result is left out once acknowledged.
    static Json wire(const TaskRecord &task);

    // The key a task runs with: the one named, or the caller's default active key (Anthropic
    // first, then OpenAI).
    static Result<ProviderKeyRecord> chooseKey(
        KeyStore &keys, const std::string &userId, const std::optional<std::string> &keyId);

private:
    void create(const HttpRequest &request, const Caller &caller, Reply reply);
    void storePending();
    // The task a creation asks for, checked, not yet stored.
    Result<TaskRecord> newTask(const HttpRequest &request, const Caller &caller);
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
    std::vector<std::pair<TaskRecord, Reply>> m_pending;
};

} // namespace tw::server
