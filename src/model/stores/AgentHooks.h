#pragma once

#include <QString>

namespace tw::stores {

// The points where the task store hands work to the agent subsystems: the simulated activity of
// an agent that starts a task, the remote dispatch of a ready agent task and the pollers that
// bring results back. The default implementation does nothing; the agents code installs its own
// (TaskStore::setAgentHooks) and tests install a recording one.
class AgentHooks {
public:
    virtual ~AgentHooks() = default;

    // The agent `agentId` has just been marked busy with `taskId`; start its simulated activity.
    virtual void startSimulation(const QString &agentId, const QString &taskId) { }
    // Create the remote agent task for `taskId` when it is ready and has none yet.
    virtual void ensureAgentTaskDispatched(const QString &taskId) { }
    // Start a poller for every in-progress agent task with a remote task and no poller yet.
    virtual void resumeInFlightAgentTasks() { }
};

} // namespace tw::stores
