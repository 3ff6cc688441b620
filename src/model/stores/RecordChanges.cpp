#include "model/stores/RecordChanges.h"

namespace tw::stores {

namespace {
template <typename T>
void merge(const std::optional<T> &change, T &field)
{
    if (change)
        field = *change;
}
} // namespace

void TaskChanges::applyTo(model::Task &t) const
{
    merge(workflowRunId, t.workflowRunId);
    merge(parentTaskId, t.parentTaskId);
    merge(isPersonal, t.isPersonal);
    merge(title, t.title);
    merge(description, t.description);
    merge(status, t.status);
    merge(priority, t.priority);
    merge(order, t.order);
    merge(dependsOn, t.dependsOn);
    merge(assigneeType, t.assigneeType);
    merge(assigneeId, t.assigneeId);
    merge(skillId, t.skillId);
    merge(inputs, t.inputs);
    merge(contextFiles, t.contextFiles);
    merge(requiresReview, t.requiresReview);
    merge(reviewerId, t.reviewerId);
    merge(tags, t.tags);
    merge(areaId, t.areaId);
    merge(dueDate, t.dueDate);
    merge(output, t.output);
    merge(filePath, t.filePath);
    merge(serverTaskId, t.serverTaskId);
    merge(updatedAt, t.updatedAt);
}

void RunChanges::applyTo(model::FlowRun &r) const
{
    merge(name, r.name);
    merge(status, r.status);
    merge(taskIds, r.taskIds);
    merge(dependsOnRunIds, r.dependsOnRunIds);
    merge(areaId, r.areaId);
    merge(updatedAt, r.updatedAt);
}

void ProjectChanges::applyTo(model::Project &p) const
{
    merge(workspaceId, p.workspaceId);
    merge(scope, p.scope);
    merge(areaIds, p.areaIds);
    merge(name, p.name);
    merge(description, p.description);
    merge(goal, p.goal);
    merge(owner, p.owner);
    merge(startDate, p.startDate);
    merge(dueDate, p.dueDate);
    merge(status, p.status);
}

void AreaChanges::applyTo(model::Area &a) const
{
    merge(name, a.name);
    merge(description, a.description);
    merge(color, a.color);
    merge(memberIds, a.memberIds);
    merge(isDefault, a.isDefault);
}

void TemplateChanges::applyTo(model::FlowTemplate &f) const
{
    merge(workspaceId, f.workspaceId);
    merge(areaId, f.areaId);
    merge(name, f.name);
    merge(description, f.description);
    merge(tags, f.tags);
    merge(tasks, f.tasks);
    merge(flowDependsOnTemplateIds, f.flowDependsOnTemplateIds);
}

void TemplateTaskChanges::applyTo(model::TemplateTask &t) const
{
    merge(title, t.title);
    merge(description, t.description);
    merge(order, t.order);
    merge(dependsOn, t.dependsOn);
    merge(assigneeType, t.assigneeType);
    merge(agentId, t.agentId);
    merge(skillId, t.skillId);
    merge(humanId, t.humanId);
    merge(requiresReview, t.requiresReview);
    merge(reviewerId, t.reviewerId);
    merge(areaId, t.areaId);
}

} // namespace tw::stores
