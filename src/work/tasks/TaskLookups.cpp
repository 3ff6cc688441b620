/*
 * Looks up what a task surface shows for one task (assignee, person name, place) and counts
 * subtasks by scanning the task store; each call reads the stores afresh and keeps nothing.
 */
#include "work/tasks/TaskLookups.h"

#include "model/records/Workspace.h"
#include "model/stores/Stores.h"

namespace tw::tasks {

std::optional<AssigneeView> assigneeOf(stores::Stores &stores, const model::Task &task)
{
    if (!task.assigneeId)
        return std::nullopt;
    // The task's own agent flag picks the store: an agent task never falls back to the people
    // list, even when its id is also a user's.
    if (task.isAgentTask()) {
        const model::Agent *agent = stores.agents().findAgent(*task.assigneeId);
        if (!agent)
            return std::nullopt;
        return AssigneeView { agent->name, {}, true };
    }
    const auto name = personName(stores, *task.assigneeId);
    if (!name)
        return std::nullopt;
    return AssigneeView { *name, model::avatarInitials(*name), false };
}

std::optional<QString> personName(stores::Stores &stores, const QString &userId)
{
    const model::WorkspaceUser *user = stores.workspaces().findUser(userId);
    return user ? std::optional<QString>(user->name) : std::nullopt;
}

QString taskPlace(stores::Stores &stores, const model::Task &task)
{
    if (task.isPersonal)
        return QStringLiteral("Personal");
    // A run that cannot be found gives "", and a run whose project is gone gives only the run's
    // name.
    QStringList parts;
    const model::FlowRun *run = stores.runs().findById(task.workflowRunId);
    if (run) {
        if (const model::Project *project = stores.projects().findProject(run->projectId))
            parts << project->name;
        parts << run->name;
    }
    return parts.join(QStringLiteral(" / "));
}

SubtaskCount countSubtasks(stores::Stores &stores, const QString &taskId)
{
    SubtaskCount count;
    for (const model::Task &task : stores.tasks().tasks()) {
        // Only direct children count; a task without a parent never matches.
        if (task.parentTaskId != taskId)
            continue;
        ++count.total;
        if (task.status == model::TaskStatus::Completed)
            ++count.completed;
    }
    return count;
}

} // namespace tw::tasks
