/*
 * Sends ready agent tasks to the backend as remote tasks, polls them and writes their results back
 * into the task store. ensureAgentTaskDispatched and runTask create a remote task, record it in
 * the ledger and store its id on the task. resumeInFlightAgentTasks adds such tasks to m_pollers,
 * and each timer tick hands them to the worker thread, whose reports of finished tasks arrive in
 * onPolled. A completed remote task goes through deliver and acknowledgeWhenSaved, and a failed or
 * cancelled one through returnToPending. resumeAfterRestart loads the ledger and replays it
 * against the backend's list before polling resumes.
 */
#include "agents/dispatch/AgentDispatcher.h"

#include "agents/catalog/AgentAssignee.h"
#include "agents/dispatch/DispatchRequest.h"
#include "agents/dispatch/Log.h"
#include "agents/dispatch/PollWorker.h"
#include "agents/simulation/SimulatedDocuments.h"
#include "agents/simulation/SimulationEngine.h"
#include "cloud/BackendClient.h"
#include "model/stores/Stores.h"

namespace tw::agents {

namespace {

// The remote statuses acted on. Any other status leaves the task being polled.
const QLatin1String remoteCompleted { "completed" };
const QLatin1String remoteFailed { "failed" };
const QLatin1String remoteCancelled { "cancelled" };

} // namespace

AgentDispatcher::AgentDispatcher(stores::Stores &stores, cloud::BackendClient &backend,
    SimulationEngine *simulation, QObject *parent, int pollIntervalMs)
    : QObject(parent)
    , m_stores(stores)
    , m_backend(backend)
    , m_simulation(simulation)
    , m_ledger(stores.fileService(), [&stores] { return stores.vault().vaultPath(); })
{
    m_tick.setInterval(pollIntervalMs);
    connect(&m_tick, &QTimer::timeout, this, [this] { pollOnce(); });
    // The worker lives on its own thread, and its signals are delivered to this object's thread.
    m_worker = new PollWorker(backend.baseUrl());
    m_worker->moveToThread(&m_pollThread);
    connect(&m_pollThread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &PollWorker::finished, this, &AgentDispatcher::onPolled);
    connect(m_worker, &PollWorker::tickSent, this, &AgentDispatcher::ticked);
    m_pollThread.setObjectName(QStringLiteral("agent-polls"));
    m_pollThread.start();
}

AgentDispatcher::~AgentDispatcher()
{
    // Quitting and waiting stops the poll thread before the dispatcher's members are destroyed.
    // The thread's finished signal schedules the worker's deletion.
    m_pollThread.quit();
    m_pollThread.wait();
}

void AgentDispatcher::startSimulation(const QString &agentId, const QString &taskId)
{
    Q_UNUSED(agentId)
    if (m_simulation)
        m_simulation->start(taskId);
}

void AgentDispatcher::ensureAgentTaskDispatched(const QString &taskId)
{
    const model::Task *task = m_stores.tasks().findById(taskId);
    // Each guard blocks a second remote task: a task already linked, one being created, or one not
    // ready or not in progress.
    if (!task || task->status != model::TaskStatus::InProgress || task->serverTaskId
        || m_inDispatch.contains(taskId) || !agentTaskReady(*task, m_stores.agents()))
        return;
    // The demonstration run's agents work without the backend.
    if (task->workflowRunId == simulatedRunId)
        return;
    // A remote task from before a restart is picked up by resumeAfterRestart, not made again.
    if (const auto entry = m_ledger.entry(taskId); entry && entry->state == InFlightLedger::State::Running)
        return;

    const QString agent = *assignedAgent(*task);
    // Set before the asynchronous lookup, so further calls while the agent list or create request
    // is open return at the m_inDispatch check.
    setDispatching(taskId, true);
    const auto cached = m_agentIds.constFind(agent);
    if (cached != m_agentIds.cend()) {
        createForTask(taskId, *cached);
        return;
    }
    // An uncached agent is matched against the backend catalog by slug or id. A hit is cached
    // under the local name, so later tasks skip the listing.
    m_backend.agents().list().then(
        this, [this, taskId, agent](const cloud::Reply<QList<cloud::CatalogAgent>> &listed) {
            if (!listed.ok()) {
                qCWarning(lcAgents).noquote()
                    << "Failed to auto-dispatch agent task" << taskId << listed.error().message();
                setDispatching(taskId, false);
                return;
            }
            for (const cloud::CatalogAgent &c : listed.value()) {
                if (c.slug == agent || c.id == agent) {
                    m_agentIds.insert(agent, c.id);
                    createForTask(taskId, c.id);
                    return;
                }
            }
            setDispatching(taskId, false); // an agent the backend does not know: nothing to send
        });
}

void AgentDispatcher::createForTask(const QString &taskId, const QString &backendAgentId)
{
    // Looked up again because the task may have been deleted while the agent list was loading.
    const model::Task *task = m_stores.tasks().findById(taskId);
    if (!task) {
        setDispatching(taskId, false);
        return;
    }
    m_backend.tasks()
        .create(dispatchRequest(*task, backendAgentId))
        .then(this, [this, taskId](const cloud::Reply<QString> &created) {
            if (!created.ok()) {
                qCWarning(lcAgents).noquote()
                    << "Failed to auto-dispatch agent task" << taskId << created.error().message();
                setDispatching(taskId, false);
                return;
            }
            // Recorded even if the task has since been removed; resumeFromLedger later forgets
            // entries whose task is missing.
            m_ledger.record(taskId, created.value());
            emit dispatched(taskId, created.value());
            if (m_stores.tasks().findById(taskId)) {
                stores::TaskChanges withRemote;
                withRemote.serverTaskId = created.value();
                m_stores.tasks().updateTask(taskId, withRemote);
            }
            // The task leaves the in-dispatch set only after its serverTaskId is stored, so no gap
            // lets a second remote task be created. The call below then starts polling it.
            setDispatching(taskId, false);
            resumeInFlightAgentTasks();
        });
}

QFuture<cloud::Reply<QString>> AgentDispatcher::runTask(
    const QString &taskId, const cloud::RemoteTaskRequest &request)
{
    setDispatching(taskId, true);
    return m_backend.tasks().create(request).then(this, [this, taskId](const cloud::Reply<QString> &created) {
        // Cleared first so the set is also left on failure. The reply is returned unchanged, so
        // the panel gets the remote id or the error. A task removed meanwhile gets no ledger
        // entry.
        setDispatching(taskId, false);
        if (created.ok() && m_stores.tasks().findById(taskId)) {
            m_ledger.record(taskId, created.value());
            emit dispatched(taskId, created.value());
            stores::TaskChanges running;
            running.serverTaskId = created.value();
            running.status = model::TaskStatus::InProgress;
            m_stores.tasks().updateTask(taskId, running);
        }
        return created;
    });
}

void AgentDispatcher::setDispatching(const QString &taskId, bool dispatching)
{
    // dispatchingChanged fires only on a real change. Removing an absent id, or adding one twice,
    // emits nothing.
    const bool changed = dispatching ? !m_inDispatch.contains(taskId) : m_inDispatch.contains(taskId);
    if (dispatching)
        m_inDispatch.insert(taskId);
    else
        m_inDispatch.remove(taskId);
    if (changed)
        emit dispatchingChanged(taskId);
}

void AgentDispatcher::resumeInFlightAgentTasks()
{
    // Tasks already polled are skipped, so calling this again adds only newly linked tasks.
    for (const model::Task &task : m_stores.tasks().tasks())
        if (task.status == model::TaskStatus::InProgress && task.serverTaskId && task.isAgentTask()
            && !m_pollers.contains(task.id))
            startPolling(task.id);
}

void AgentDispatcher::startPolling(const QString &taskId)
{
    m_pollers.insert(taskId);
    // Starting only an idle timer keeps each new poller from restarting the running tick's
    // countdown.
    if (!m_tick.isActive())
        m_tick.start();
}

int AgentDispatcher::pollOnce()
{
    PollWorker::Due due;
    due.reserve(m_pollers.size());
    for (auto it = m_pollers.begin(); it != m_pollers.end();) {
        const model::Task *task = m_stores.tasks().findById(*it);
        // A deleted task, one no longer in progress or one without a remote id leaves the poll
        // set. Only a Running ledger entry is forgotten, so an Unsaved one survives for
        // redelivery.
        if (!task || task->status != model::TaskStatus::InProgress || !task->serverTaskId) {
            // Gone, or moved on by the user: its remote task is no longer followed.
            if (const auto entry = m_ledger.entry(*it);
                entry && entry->state == InFlightLedger::State::Running)
                m_ledger.forget(*it, entry->remoteTaskId);
            it = m_pollers.erase(it);
            continue;
        }
        due.append({ *it, *task->serverTaskId });
        ++it;
    }
    // The timer stops once nothing is left to poll, and startPolling starts it again.
    if (m_pollers.isEmpty())
        m_tick.stop();
    if (due.isEmpty())
        return 0;
    // The session token is fetched first. Then the poll is queued onto the worker's thread with
    // copies of the worker pointer and the due list. The count returned is tasks handed over, not
    // requests sent.
    m_backend.withSessionToken([worker = m_worker, due](std::optional<QString> token) {
        QMetaObject::invokeMethod(worker, [worker, token, due] { worker->poll(token, due); });
    });
    return int(due.size());
}

void AgentDispatcher::onPolled(
    const QString &taskId, const QString &remoteTaskId, const cloud::RemoteTask &remote)
{
    if (!m_pollers.contains(taskId))
        return; // stopped meanwhile
    const model::Task *task = m_stores.tasks().findById(taskId);
    // A missing or different serverTaskId compares unequal here, so a report about an older remote
    // task is dropped.
    if (!task || task->status != model::TaskStatus::InProgress || task->serverTaskId != remoteTaskId)
        return; // changed while the request ran; the next tick decides
    handleRemote(taskId, remote);
}

void AgentDispatcher::handleRemote(const QString &taskId, const cloud::RemoteTask &remote)
{
    // Queued or running statuses match neither branch, so the task stays in m_pollers for the next
    // tick.
    if (remote.status == remoteCompleted) {
        m_pollers.remove(taskId);
        deliver(taskId, remote);
    } else if (remote.status == remoteFailed || remote.status == remoteCancelled) {
        m_pollers.remove(taskId);
        returnToPending(taskId, remote.id);
    }
}

void AgentDispatcher::deliver(const QString &taskId, const cloud::RemoteTask &remote)
{
    const model::Task *task = m_stores.tasks().findById(taskId);
    if (!task)
        return;
    const auto agent = assignedAgent(*task);
    // Without a result (delivered before) the task keeps the output it has.
    const std::optional<QString> output = remote.result ? remote.result : task->output;
    // Marked unsaved before the store changes. If the application stops before the file holds the
    // result, the next start finds the entry and redelivers.
    m_ledger.markUnsaved(taskId, remote.id);
    stores::TaskChanges done;
    done.status = model::TaskStatus::Completed; // the store turns it into "review" when needed
    done.output = output;
    done.serverTaskId.emplace();
    m_stores.tasks().updateTask(taskId, done);
    if (agent)
        m_stores.agents().clearAgentTask(*agent);
    acknowledgeWhenSaved(taskId, remote.id, output.value_or(QString()));
}

void AgentDispatcher::redeliverUnsaved(const QString &taskId, const cloud::RemoteTask &remote)
{
    const model::Task *task = m_stores.tasks().findById(taskId);
    if (!task || !remote.result)
        return;
    // Only a task still in progress is completed and its agent freed; one the user moved on only
    // gets the output rewritten.
    const bool running = task->status == model::TaskStatus::InProgress;
    const auto agent = assignedAgent(*task);
    stores::TaskChanges again;
    again.output = *remote.result;
    if (running) {
        again.status = model::TaskStatus::Completed;
        again.serverTaskId.emplace();
    }
    m_stores.tasks().updateTask(taskId, again);
    if (running && agent)
        m_stores.agents().clearAgentTask(*agent);
    acknowledgeWhenSaved(taskId, remote.id, *remote.result);
}

void AgentDispatcher::returnToPending(const QString &taskId, const QString &remoteTaskId)
{
    const model::Task *task = m_stores.tasks().findById(taskId);
    if (!task)
        return;
    const auto agent = assignedAgent(*task);
    stores::TaskChanges back;
    back.status = model::TaskStatus::Pending;
    back.serverTaskId.emplace();
    m_stores.tasks().updateTask(taskId, back);
    if (agent)
        m_stores.agents().clearAgentTask(*agent);
    // Forgotten before the acknowledgement, so the next start does not resume this remote task.
    m_ledger.forget(taskId, remoteTaskId);
    // Seen: taken off the backend's list of undelivered tasks so real results stay on it.
    m_backend.tasks().ack(remoteTaskId);
    emit failed(taskId);
}

void AgentDispatcher::acknowledgeWhenSaved(
    const QString &taskId, const QString &remoteTaskId, const QString &output)
{
    const auto acknowledge = [this, taskId, remoteTaskId] {
        m_backend.tasks().ack(remoteTaskId); // the answer is not awaited; a failure is ignored
        m_ledger.forget(taskId, remoteTaskId);
        emit delivered(taskId, true);
    };
    // Whitespace-only output counts as nothing to verify.
    if (output.trimmed().isEmpty()) {
        acknowledge(); // nothing that could be lost
        return;
    }
    // The file is read only after pending writes drain, so the check sees the store's latest
    // write. The task is looked up again because it may be gone by then.
    whenWritesSettled([this, taskId, output, acknowledge] {
        const model::Task *task = m_stores.tasks().findById(taskId);
        const QString path = task ? task->filePath : QString();
        const auto leaveForNextStart = [this, taskId] {
            qCWarning(lcAgents).noquote()
                << "Agent result for" << taskId
                << "is not on disk; it stays unacknowledged and is delivered again at the next start";
            emit delivered(taskId, false);
        };
        if (path.isEmpty()) {
            leaveForNextStart();
            return;
        }
        m_stores.fileService().readTextFile(path).then(
            this, [output, acknowledge, leaveForNextStart](const host::Result<QString> &read) {
                // Confirmation is a substring test: the file must contain the output text exactly.
                // A failed read also leaves the result for the next start.
                if (read.ok() && read.value().contains(output))
                    acknowledge();
                else
                    leaveForNextStart();
            });
    });
}

void AgentDispatcher::whenWritesSettled(std::function<void()> then)
{
    stores::PendingWrites &pending = m_stores.pendingWrites();
    if (pending.count() == 0) {
        // Even with nothing pending, the callback runs on a later event-loop pass, so callers see
        // the same order in both cases.
        QTimer::singleShot(0, this, std::move(then));
        return;
    }
    // The connection handle is shared with the lambda so that it can disconnect itself. The
    // callback runs once, on the first idle signal.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(&pending, &stores::PendingWrites::idle, this, [connection, then = std::move(then)] {
        QObject::disconnect(*connection);
        then();
    });
}

void AgentDispatcher::resumeAfterRestart()
{
    m_ledger.load().then(this, [this] {
        // With no ledger entries the backend is not asked; polling resumes from the tasks' own
        // remote ids.
        if (m_ledger.entries().isEmpty()) {
            resumeInFlightAgentTasks();
            emit resumed();
            return;
        }
        m_backend.tasks().list(true).then(this, [this](const cloud::Reply<QList<cloud::RemoteTask>> &listed) {
            QHash<QString, cloud::RemoteTask> undelivered;
            if (listed.ok())
                for (const cloud::RemoteTask &remote : listed.value())
                    undelivered.insert(remote.id, remote);
            // A failed listing passes nothing rather than an empty map, so resumeFromLedger keeps
            // entries it cannot check instead of treating them as delivered.
            resumeFromLedger(listed.ok() ? std::optional(undelivered) : std::nullopt);
        });
    });
}

void AgentDispatcher::resumeFromLedger(const std::optional<QHash<QString, cloud::RemoteTask>> &undelivered)
{
    // Iterates a copy because deliver, redeliverUnsaved, returnToPending and forget all change the
    // ledger.
    const QHash<QString, InFlightLedger::Entry> entries = m_ledger.entries();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const QString &taskId = it.key();
        const InFlightLedger::Entry &entry = it.value();
        const model::Task *task = m_stores.tasks().findById(taskId);
        if (!task) {
            m_ledger.forget(taskId, entry.remoteTaskId);
            continue;
        }
        const std::optional<cloud::RemoteTask> remote
            = undelivered && undelivered->contains(entry.remoteTaskId)
            ? std::optional(undelivered->value(entry.remoteTaskId))
            : std::nullopt;
        // An Unsaved entry is redelivered when the backend still lists a completed result. It is
        // forgotten when the list was read and the remote is absent, and kept when the list could
        // not be read.
        if (entry.state == InFlightLedger::State::Unsaved) {
            if (remote && remote->status == remoteCompleted && remote->result)
                redeliverUnsaved(taskId, *remote);
            else if (undelivered)
                m_ledger.forget(taskId, entry.remoteTaskId); // delivered after all
            continue;
        }
        // A Running entry is dropped when the task is no longer in progress or now points at
        // another remote task.
        if (task->status != model::TaskStatus::InProgress
            || (task->serverTaskId && *task->serverTaskId != entry.remoteTaskId)) {
            m_ledger.forget(taskId, entry.remoteTaskId);
            continue;
        }
        if (remote && remote->status == remoteCompleted) {
            deliver(taskId, *remote);
        } else if (remote && (remote->status == remoteFailed || remote->status == remoteCancelled)) {
            returnToPending(taskId, remote->id);
        } else if (!task->serverTaskId) {
            // Still queued or running (or the list could not be read): poll it again.
            stores::TaskChanges withRemote;
            // Restores a lost remote id, so the resumeInFlightAgentTasks call below polls the task
            // again.
            withRemote.serverTaskId = entry.remoteTaskId;
            m_stores.tasks().updateTask(taskId, withRemote);
        }
    }
    resumeInFlightAgentTasks();
    emit resumed();
}

} // namespace tw::agents
