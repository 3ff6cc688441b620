#pragma once

#include "agents/dispatch/InFlightLedger.h"
#include "cloud/RemoteTask.h"
#include "cloud/Reply.h"
#include "model/stores/AgentHooks.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThread>
#include <QTimer>

#include <functional>

namespace tw::cloud {
class BackendClient;
}
namespace tw::stores {
class Stores;
}

namespace tw::agents {

class PollWorker;
class SimulationEngine;

// Hands agent tasks to the backend and brings their results back into the vault: the task
// store's agent hooks. A ready agent task in progress gets exactly one remote task (the
// in-dispatch set and the task's serverTaskId guard it); every task with a remote task is
// polled every 2,000 ms, one request per task per tick and never a second while one is open
// (the requests go out and are read on a worker thread; only finished tasks come back here);
// a completed remote task becomes the task's output (review when the task needs it), a failed
// one puts the task back to "pending", and either frees the agent.
//
// A result is acknowledged only once the task's file on disk holds it. The remote ids are kept
// on disk (InFlightLedger), so after a restart polling resumes and results the backend still
// holds are delivered. UI thread only.
class AgentDispatcher : public QObject, public stores::AgentHooks {
    Q_OBJECT
public:
    static constexpr int defaultPollIntervalMs = 2000;

    // `simulation` (may be null) gets the tasks whose agents start work. The stores, backend and
    // simulation must outlive the dispatcher.
    AgentDispatcher(stores::Stores &stores, cloud::BackendClient &backend, SimulationEngine *simulation,
        QObject *parent = nullptr, int pollIntervalMs = defaultPollIntervalMs);
    ~AgentDispatcher() override;

    void startSimulation(const QString &agentId, const QString &taskId) override;
    void ensureAgentTaskDispatched(const QString &taskId) override;
    void resumeInFlightAgentTasks() override;

    // Once, when the main layout first appears: reads the remote tasks of earlier runs of the
    // application from disk, delivers the results the backend lists as undelivered, and polls
    // the rest again.
    void resumeAfterRestart();

    // The agent panel's run: creates the remote task and, once created, records it and puts
    // the task in progress with it. Yields the remote id or the error.
    QFuture<cloud::Reply<QString>> runTask(const QString &taskId, const cloud::RemoteTaskRequest &request);

    bool isPolling(const QString &taskId) const { return m_pollers.contains(taskId); }
    int pollerCount() const { return int(m_pollers.size()); }
    bool isDispatching(const QString &taskId) const { return m_inDispatch.contains(taskId); }
    const InFlightLedger &ledger() const { return m_ledger; }

    // Polls once now, as a tick of the timer does; yields the number of tasks handed to the
    // worker (`ticked` tells how many requests it sent).
    int pollOnce();

signals:
    // A remote task was created for `taskId` (automatically or from the panel).
    void dispatched(const QString &taskId, const QString &remoteTaskId);
    // A result was written into `taskId`; `acknowledged` tells whether it was confirmed on disk
    // and acknowledged to the backend.
    void delivered(const QString &taskId, bool acknowledged);
    // A remote task failed or was cancelled and the task went back to "pending".
    void failed(const QString &taskId);
    // A restart's resumption has finished.
    void resumed();
    // The worker sent `requests` GETs for one tick.
    void ticked(int requests);
    // `taskId` entered or left the in-dispatch set.
    void dispatchingChanged(const QString &taskId);

private:
    void setDispatching(const QString &taskId, bool dispatching);
    void startPolling(const QString &taskId);
    // A finished remote task reported by the worker.
    void onPolled(const QString &taskId, const QString &remoteTaskId, const cloud::RemoteTask &remote);
    void handleRemote(const QString &taskId, const cloud::RemoteTask &remote);
    void deliver(const QString &taskId, const cloud::RemoteTask &remote);
    void redeliverUnsaved(const QString &taskId, const cloud::RemoteTask &remote);
    void returnToPending(const QString &taskId, const QString &remoteTaskId);
    // Acknowledges `remoteTaskId` once the task's file holds `output`; otherwise leaves it for
    // delivery at the next start.
    void acknowledgeWhenSaved(const QString &taskId, const QString &remoteTaskId, const QString &output);
    void whenWritesSettled(std::function<void()> then);
    // Creates the remote task for `taskId` with the agent's backend id found.
    void createForTask(const QString &taskId, const QString &backendAgentId);
    // `undelivered`: the backend's list, nothing when it could not be read.
    void resumeFromLedger(const std::optional<QHash<QString, cloud::RemoteTask>> &undelivered);

    stores::Stores &m_stores;
    cloud::BackendClient &m_backend;
    SimulationEngine *m_simulation;
    InFlightLedger m_ledger;
    QTimer m_tick;
    QThread m_pollThread;
    PollWorker *m_worker; // lives on m_pollThread, deleted when it finishes
    QSet<QString> m_pollers; // local task ids with a poller
    QSet<QString> m_inDispatch; // local task ids whose remote task is being created
    QHash<QString, QString> m_agentIds; // agent slug -> the backend's agent id
};

} // namespace tw::agents
