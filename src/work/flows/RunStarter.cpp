/*
 * Builds the run and its tasks in memory from the template's sorted steps, then hands them to the
 * stores inside one ChangeBatch scope and writes the run file after that scope closes. Task ids
 * share the run's millisecond and are indexed by sorted step position.
 */
#include "work/flows/RunStarter.h"

#include "model/stores/ChangeBatch.h"
#include "model/stores/StatusEngine.h"
#include "model/stores/Stores.h"
#include "work/flows/FlowRules.h"

namespace tw::flows {

std::optional<QString> startRun(stores::Stores &stores, const RunRequest &request)
{
    const model::FlowTemplate *flowTemplate = stores.templates().findById(request.templateId);
    const QString name = request.name.trimmed();
    if (!flowTemplate || name.isEmpty())
        return std::nullopt;

    const qint64 ms = stores.clock().nowMs();
    const QString now = model::Clock::isoFromMs(ms);
    const QList<model::TemplateTask> steps = sortedSteps(flowTemplate->tasks);

    model::FlowRun run;
    run.id = QStringLiteral("run-%1").arg(ms);
    run.templateId = flowTemplate->id;
    run.projectId = request.projectId;
    run.name = name;
    run.dependsOnRunIds = upstreamRunIds(*flowTemplate, stores.runs().getRunsForProject(request.projectId));
    bool waits = false;
    for (const auto &upstreamId : run.dependsOnRunIds) {
        const model::FlowRun *upstream = stores.runs().findById(upstreamId);
        // Any upstream run that is missing or not Completed makes the run wait; e.g. one completed
        // and one active upstream run give Paused.
        waits = waits || !upstream || upstream->status != model::FlowRunStatus::Completed;
    }
    run.status = waits ? model::FlowRunStatus::Paused : model::FlowRunStatus::Active;
    run.areaId = request.areaId;
    run.createdAt = run.updatedAt = now;

    // All ids exist before any task is built, because taskDependencies maps a step's dependencies
    // to ids by position, including later steps.
    QStringList taskIds;
    taskIds.reserve(steps.size());
    for (qsizetype i = 0; i < steps.size(); ++i)
        taskIds << QStringLiteral("task-%1-%2").arg(ms).arg(i);
    run.taskIds = taskIds;

    QList<model::Task> tasks;
    tasks.reserve(steps.size());
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const model::TemplateTask &step = steps[i];
        model::Task task;
        task.id = taskIds[i];
        task.workflowRunId = run.id;
        task.title = step.title;
        task.description = step.description;
        task.priority = model::TaskPriority::Medium;
        task.order = step.order;
        task.dependsOn = taskDependencies(steps, i, taskIds);
        task.assigneeType = step.assigneeType;
        // When a step names both, the agent id wins over the human id.
        task.assigneeId = step.agentId ? step.agentId : step.humanId;
        task.isPersonal = false;
        task.requiresReview = step.requiresReview;
        task.reviewerId = step.reviewerId;
        task.skillId = step.skillId;
        task.areaId = step.areaId ? step.areaId : request.areaId;
        task.createdAt = task.updatedAt = now;
        // Only a task with no dependencies, in a run that doesn't wait, takes its status from
        // releaseStatus; every other task starts in Backlog.
        const bool ready = !waits && task.dependsOn.isEmpty();
        task.status
            = ready ? stores::engine::releaseStatus(task, stores.agents()) : model::TaskStatus::Backlog;
        tasks << task;
    }

    {
        // The batch lives only for this block, so it has closed before persistRunFile runs.
        stores::ChangeBatch batch(stores);
        stores.runs().addRun(run);
        stores.index().upsertRun(run);
        // createTask hands a task that starts in progress with an agent to that agent.
        for (const auto &task : tasks)
            stores.tasks().createTask(task);
    }
    stores.files().persistRunFile(run.id);
    return run.id;
}

} // namespace tw::flows
