/*
 * Schedules agent tasks from the task store onto a thread pool and records their outcomes. wake
 * posts a single pump to the event loop. pump fills free worker slots, first from ids given to
 * runSoon, then from the store's queue, and hands each task to launch, which checks it, marks its
 * run started and sends the provider call to the pool. The worker posts the outcome back to
 * finished on the owner thread, which collects ends so that storeEnds writes them in one store
 * call before pumping again. An hourly timer prunes acknowledged tasks past retention.
 */
#include "TaskRunner.h"

#include "Clock.h"
#include "agents/AgentCatalog.h"
#include "agents/TaskPrompt.h"
#include "providers/CancelFlag.h"
#include "providers/Providers.h"
#include "security/KeyVault.h"
#include "storage/KeyStore.h"
#include "storage/TaskStore.h"

#include <QMetaObject>
#include <QPointer>
#include <sodium.h>

namespace tw::server {

namespace {

// One day is 86,400,000 ms; with the default 30 days, the prune cutoff is now minus 2,592,000,000
// ms.
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;

const Json *skillOf(const Json &agent, const std::string &skillId)
{
    // Matches the task's type against the agent's skill ids; no match means the skill is not in
    // the catalog.
    for (const Json &skill : agent["skills"])
        if (skill["id"] == skillId)
            return &skill;
    return nullptr;
}

} // namespace

TaskRunner::TaskRunner(TaskStore &tasks, KeyStore &keys, const KeyVault &vault, const AgentCatalog &catalog,
    const Providers &providers, const Clock &clock, AgentSettings settings, QObject *parent)
    : QObject(parent)
    , m_tasks(tasks)
    , m_keys(keys)
    , m_vault(vault)
    , m_catalog(catalog)
    , m_providers(providers)
    , m_clock(clock)
    , m_settings(std::move(settings))
{
    m_pool.setMaxThreadCount(m_settings.workers);
    m_pruneTimer.setInterval(3600 * 1000);
    connect(&m_pruneTimer, &QTimer::timeout, this, &TaskRunner::prune);
}

TaskRunner::~TaskRunner()
{
    // Setting each cancel flag lets calls in flight end early; waitForDone then blocks until every
    // worker has returned.
    for (auto &[id, cancel] : m_inFlight)
        cancel->cancel();
    m_pool.waitForDone();
}

void TaskRunner::start()
{
    // Interrupted runs are queued again before the first pump, so they take their place in the
    // normal queue order.
    const int requeued = m_tasks.requeueInterrupted();
    if (requeued > 0)
        qInfo("Agent tasks interrupted by the last stop, queued again: %d", requeued);
    prune();
    m_pruneTimer.start();
    wake();
}

void TaskRunner::wake()
{
    // Several tasks created in one burst start in one pass, after the requests are answered.
    if (m_pumpScheduled)
        return;
    // The flag is set before posting and cleared when the posted pump runs, so any number of wakes
    // before then lead to one pump.
    m_pumpScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pumpScheduled = false;
            pump();
        },
        Qt::QueuedConnection);
}

void TaskRunner::runSoon(const std::string &taskId)
{
    m_soon.push_back(taskId);
    wake();
}

void TaskRunner::stopCall(const std::string &taskId)
{
    const auto it = m_inFlight.find(taskId);
    if (it != m_inFlight.end())
        it->second->cancel();
}

bool TaskRunner::userHasRoom(const std::string &userId)
{
    return m_tasks.runningCount(userId) < m_settings.tasksPerUser;
}

void TaskRunner::pump()
{
    try {
        while (int(m_inFlight.size()) < m_settings.workers) {
            std::optional<TaskRecord> next;
            // runSoon ids are taken first; an id that is no longer queued, or whose user is at the
            // limit, is dropped from m_soon and left to the regular queue.
            while (!next && !m_soon.empty()) {
                const std::string id = m_soon.front();
                m_soon.pop_front();
                auto task = m_tasks.task(id);
                if (task && task->status == "queued" && userHasRoom(task->userId))
                    next = std::move(task);
            }
            if (!next)
                next = m_tasks.nextQueued(m_settings.tasksPerUser);
            if (!next)
                return;
            launch(*next);
        }
    } catch (const std::exception &e) {
        qWarning("Agent runner could not read the queue: %s", e.what());
    }
}

bool TaskRunner::launch(const TaskRecord &task)
{
    const std::int64_t now = m_clock.nowMs();
    // runs counts earlier starts, so with the default limit of 3, a task already started three
    // times is failed instead of getting a fourth run.
    if (task.runs >= m_settings.maxRunsPerTask) {
        m_tasks.failQueued(task.id,
            "The server stopped during this task's run " + std::to_string(task.runs)
                + " times, so it was not started again.",
            now);
        return false;
    }
    const Json *agent = m_catalog.find(task.agentId);
    const Json *skill = agent ? skillOf(*agent, task.taskType) : nullptr;
    if (!skill) {
        m_tasks.failQueued(task.id, "This agent or skill is no longer in the catalog.", now);
        return false;
    }
    const auto key = m_keys.keyOf(task.userId, task.keyId);
    if (!key) {
        m_tasks.failQueued(task.id, "The API key chosen for this task was deleted.", now);
        return false;
    }
    const ProviderApi *api = m_providers.find(key->provider);
    if (!api) {
        m_tasks.failQueued(task.id, "This server cannot call the provider \"" + key->provider + "\".", now);
        return false;
    }
    // Parsed without exceptions: bad JSON becomes a discarded value that fails the task instead of
    // throwing out of pump.
    const Json input = Json::parse(task.input, nullptr, false);
    if (input.is_discarded()) {
        m_tasks.failQueued(task.id, "The task's input could not be read.", now);
        return false;
    }
    // Opened only now, for this call; the worker wipes it when the call is done.
    auto secret = m_vault.open(key->sealedKey, key->id);
    if (!secret) {
        m_tasks.failQueued(task.id,
            "The API key can no longer be decrypted (was the data folder's key file replaced?). Add it "
            "again in Settings.",
            now);
        return false;
    }
    // The checks come first so that a task that cannot run fails while still queued; if startRun
    // refuses, the secret just opened is wiped before returning.
    if (!m_tasks.startRun(task.id, now)) {
        sodium_memzero(secret->data(), secret->size());
        return false;
    }

    auto cancel = std::make_shared<CancelFlag>();
    m_inFlight.emplace(task.id, cancel);
    auto prompt = std::make_shared<Prompt>(taskPrompt(*agent, *skill, task.title, input));
    // The worker gets its own copy in a shared string that the lambda carries; the local secret is
    // wiped right after copying, and the copy is wiped when the call returns.
    auto secretText = std::make_shared<std::string>(*secret);
    sodium_memzero(secret->data(), secret->size());
    const RetryPolicy policy = m_settings.retry;
    QPointer<TaskRunner> self(this);
    const std::string id = task.id;
    m_pool.start([self, api, prompt, secretText, policy, cancel, id] {
        CallOutcome outcome = callProvider(*api, *prompt, *secretText, policy, *cancel);
        sodium_memzero(secretText->data(), secretText->size());
        // The outcome is posted back to the owner thread; the QPointer check drops it if the
        // runner has been destroyed meanwhile.
        QMetaObject::invokeMethod(
            self.data(),
            [self, id, outcome = std::move(outcome)] {
                if (self)
                    self->finished(id, outcome);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void TaskRunner::finished(const std::string &taskId, const CallOutcome &outcome)
{
    m_inFlight.erase(taskId);
    switch (outcome.kind) {
    case CallOutcome::Kind::Answered:
        if (outcome.text.empty())
            m_ends.push_back({ taskId, std::nullopt, "The model answered with nothing." });
        else
            m_ends.push_back({ taskId, outcome.text, {} });
        break;
    case CallOutcome::Kind::Failed:
        m_ends.push_back({ taskId, std::nullopt, outcome.message });
        break;
    case CallOutcome::Kind::Cancelled:
        // Cancelled by its user (already recorded) or by a stopping server (queued again at the
        // next start).
        break;
    }
    // The first end since the last write schedules storeEnds, and later ones join that batch; a
    // cancelled call with nothing pending pumps at once to use the freed slot.
    if (m_ends.size() == 1)
        QMetaObject::invokeMethod(this, &TaskRunner::storeEnds, Qt::QueuedConnection);
    else if (m_ends.empty())
        pump();
}

void TaskRunner::storeEnds()
{
    auto ends = std::move(m_ends);
    // Cleared after the move because a moved-from vector is only guaranteed to be valid, not
    // empty.
    m_ends.clear();
    try {
        m_tasks.endRuns(ends, m_clock.nowMs());
    } catch (const std::exception &e) {
        // Left running in storage: the next start queues them again.
        qWarning("Agent runner could not record the outcome of %zu tasks: %s", ends.size(), e.what());
    }
    pump();
}

void TaskRunner::prune()
{
    try {
        m_tasks.pruneAcknowledged(m_clock.nowMs() - std::int64_t(m_settings.retentionDays) * kDayMs);
    } catch (const std::exception &e) {
        qWarning("Agent runner could not prune old tasks: %s", e.what());
    }
}

} // namespace tw::server
