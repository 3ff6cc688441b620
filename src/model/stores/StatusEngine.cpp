/*
 * Holds the task and run status rules as free functions that read no store state of their own. The
 * caller supplies each lookup as an AgentStore or as a callback that returns no value for an
 * unknown id.
 */
#include "model/stores/StatusEngine.h"

#include "model/records/Agent.h"
#include "model/stores/AgentStore.h"

namespace tw::stores::engine {

model::TaskStatus releaseStatus(const model::Task &task, const AgentStore &agents)
{
    // Pending unless all three hold: an agent task, an assignee and a skill.
    if (task.isAgentTask() && task.assigneeId && task.skillId) {
        const auto skill = agents.findSkill(*task.assigneeId, *task.skillId);
        // A skill that is missing or lacks a required input also gives Pending.
        if (skill && model::skillInputsComplete(*skill, task.inputs))
            return model::TaskStatus::InProgress;
    }
    return model::TaskStatus::Pending;
}

bool isWaiting(const model::TaskStatus &status)
{
    return status == model::TaskStatus::Backlog || status == model::TaskStatus::Pending;
}

bool allCompleted(const QStringList &dependsOn,
    const std::function<std::optional<model::TaskStatus>(const QString &)> &statusOf)
{
    for (const auto &id : dependsOn)
        if (statusOf(id) != model::TaskStatus::Completed)
            return false;
    return true;
}

bool runFinished(const QList<const model::Task *> &topLevelTasks)
{
    // A run without top-level tasks is never finished.
    if (topLevelTasks.isEmpty())
        return false;
    for (const model::Task *t : topLevelTasks)
        if (t->status != model::TaskStatus::Completed && t->status != model::TaskStatus::Cancelled)
            return false;
    return true;
}

bool runWakes(const model::FlowRun &run, const QString &finishedRunId,
    const std::function<std::optional<model::FlowRunStatus>(const QString &)> &runStatusOf)
{
    // Example: deps {A, B} and A just finished. If B is Completed, the run wakes. If B is running,
    // it stays paused.
    if (run.status != model::FlowRunStatus::Paused || run.dependsOnRunIds.isEmpty()
        || !run.dependsOnRunIds.contains(finishedRunId))
        return false;
    for (const auto &id : run.dependsOnRunIds)
        if (id != finishedRunId && runStatusOf(id) != model::FlowRunStatus::Completed)
            return false;
    return true;
}

} // namespace tw::stores::engine
