/*
 * Answers assignee questions for the agent code: the agent id when an agent task has one, a match
 * on kind and id, and whether the task's skill and inputs are complete enough to run.
 */
#include "agents/catalog/AgentAssignee.h"

#include "model/stores/AgentStore.h"

namespace tw::agents {

std::optional<QString> assignedAgent(const model::Task &task)
{
    if (!task.isAgentTask() || !task.assigneeId || task.assigneeId->isEmpty())
        return std::nullopt;
    return task.assigneeId;
}

bool assignedTo(const model::Task &task, TeammateKind kind, const QString &id)
{
    const model::AssigneeKind type
        = kind == TeammateKind::Agent ? model::AssigneeKind::Agent : model::AssigneeKind::Human;
    // An unset assigneeId never equals an id, so an unassigned task matches no teammate.
    return task.assigneeType == type && task.assigneeId == id;
}

bool agentTaskReady(const model::Task &task, const stores::AgentStore &agents)
{
    const auto agent = assignedAgent(task);
    if (!agent || !task.skillId)
        return false;
    const auto skill = agents.findSkill(*agent, *task.skillId);
    return skill && model::skillInputsComplete(*skill, task.inputs);
}

} // namespace tw::agents
