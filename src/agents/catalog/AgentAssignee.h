#pragma once

#include "model/records/Task.h"

#include <QString>

#include <optional>

namespace tw::stores {
class AgentStore;
}

namespace tw::agents {

// Who a task is assigned to, as the agent code asks it. Every read of a task's assignee in the
// agents folder goes through these, so a change of the assignee's representation is made here.

// The kind of teammate a task or page is about.
enum class TeammateKind { Agent, Human };

// The agent's slug when the task is assigned to an agent with an id; nothing otherwise.
std::optional<QString> assignedAgent(const model::Task &task);
// True when the task is assigned to the teammate `id` of kind `kind`.
bool assignedTo(const model::Task &task, TeammateKind kind, const QString &id);

// A task is ready for its agent when it is assigned to an agent with a skill, the agent's
// catalog entry has that skill, and every input the skill marks required has a non-blank value.
bool agentTaskReady(const model::Task &task, const stores::AgentStore &agents);

} // namespace tw::agents
