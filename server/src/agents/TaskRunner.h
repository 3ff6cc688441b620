#pragma once

#include "agents/AgentSettings.h"
#include "storage/TaskStore.h"

#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>

namespace tw::server {

class AgentCatalog;
class CancelFlag;
class Clock;
class KeyStore;
class KeyVault;
class Providers;
struct CallOutcome;

// Works the durable task queue. Scheduling and every storage write happen on the thread that
// owns the runner (the server's event loop); only provider calls run on the worker pool, at
// most `workers` at once and at most `tasksPerUser` per user, oldest task first. A finished
// call comes back to the owner thread, which writes the outcome only while the task is still
// running, so a cancelled task keeps its cancel and a result is written once. Outcomes that
// arrive in the same pass through the event loop are written in one transaction.
//
// At start-up every task left running by a stopped server is queued again: calls happen at
// least once, results exactly once. A task started `maxRunsPerTask` times without finishing
// fails instead of running again.
class TaskRunner : public QObject {
    Q_OBJECT
public:
    TaskRunner(TaskStore &tasks, KeyStore &keys, const KeyVault &vault, const AgentCatalog &catalog,
        const Providers &providers, const Clock &clock, AgentSettings settings, QObject *parent = nullptr);
    // Cancels the calls in flight and waits for the workers; their tasks stay running in
    // storage and are queued again at the next start.
    ~TaskRunner() override;

    // Requeues interrupted tasks, prunes old ones and starts work.
    void start();
    // A task was queued: start it if there is room.
    void wake();
    // Starts `taskId` ahead of the queue's order (the per-user limit still holds).
    void runSoon(const std::string &taskId);
    // The task was cancelled in storage: stop its call if one is in flight.
    void stopCall(const std::string &taskId);

    int runningCalls() const { return int(m_inFlight.size()); }

private:
    void pump();
    bool launch(const TaskRecord &task);
    void finished(const std::string &taskId, const CallOutcome &outcome);
    void storeEnds();
    void prune();
    bool userHasRoom(const std::string &userId);

    TaskStore &m_tasks;
    KeyStore &m_keys;
    const KeyVault &m_vault;
    const AgentCatalog &m_catalog;
    const Providers &m_providers;
    const Clock &m_clock;
    AgentSettings m_settings;
    QThreadPool m_pool;
    QTimer m_pruneTimer;
    std::unordered_map<std::string, std::shared_ptr<CancelFlag>> m_inFlight;
    std::deque<std::string> m_soon;
    // Runs that ended since the last write; written together in one transaction.
    std::vector<TaskStore::RunEnd> m_ends;
    bool m_pumpScheduled = false;
};

} // namespace tw::server
