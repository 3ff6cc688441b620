/*
 * Creates the tasks made by a board's inline "Add task", taking ids and timestamps from the
 * stores' clock. Both entry points trim and check the title, then count existing tasks so the new
 * one goes last. They find or make a run through firstRunOf, build the record with boardTask and
 * add it to the task store.
 */
#include "work/projects/BoardQuickAdd.h"

#include "model/stores/Stores.h"

#include <QSet>

namespace tw::projects {

namespace {

// The project's first run in store order, made when it has none: the plain "Tasks" run that
// holds tasks added outside any flow.
QString firstRunOf(stores::Stores &stores, const QString &projectId, const std::optional<QString> &areaId)
{
    // Runs are scanned in store order, so the project's earliest run is chosen.
    for (const model::FlowRun &run : stores.runs().runs())
        if (run.projectId == projectId)
            return run.id;
    model::FlowRun run;
    // The clock's milliseconds form the id, so a run and a task made in the same call share the
    // number under different prefixes.
    run.id = QStringLiteral("run-%1").arg(stores.clock().nowMs());
    run.projectId = projectId;
    run.name = QStringLiteral("Tasks");
    run.status = model::FlowRunStatus::Active;
    run.areaId = areaId;
    run.createdAt = run.updatedAt = stores.clock().nowIso();
    stores.runs().addRun(run);
    // A new run is recorded in both the run store and the index.
    stores.index().upsertRun(run);
    return run.id;
}

model::Task boardTask(stores::Stores &stores, const QString &runId, model::TaskStatus status,
    const QString &title, int order, const std::optional<QString> &areaId)
{
    model::Task task;
    task.id = QStringLiteral("task-%1").arg(stores.clock().nowMs());
    task.workflowRunId = runId;
    task.title = title;
    task.status = status;
    task.priority = model::TaskPriority::Medium;
    task.order = order;
    task.areaId = areaId;
    task.createdAt = task.updatedAt = stores.clock().nowIso();
    return task;
}

} // namespace

QString addProjectBoardTask(
    stores::Stores &stores, const QString &projectId, model::TaskStatus status, const QString &title)
{
    const QString trimmed = title.trimmed();
    const model::Project *project = stores.projects().findProject(projectId);
    if (trimmed.isEmpty() || !project)
        return {};
    const std::optional<QString> areaId
        = project->areaIds.size() == 1 ? std::optional(project->areaIds.first()) : std::nullopt;
    QSet<QString> runIds;
    for (const model::FlowRun &run : stores.runs().runs())
        if (run.projectId == projectId)
            runIds.insert(run.id);
    int order = 0;
    for (const model::Task &task : stores.tasks().tasks())
        order += runIds.contains(task.workflowRunId) ? 1 : 0;
    // No area is passed here, so a run made for a project is never filed under an area, even when
    // the task is.
    const QString runId = firstRunOf(stores, projectId, std::nullopt);
    const model::Task task = boardTask(stores, runId, status, trimmed, order, areaId);
    stores.tasks().addTask(task);
    return task.id;
}

QString addAreaBoardTask(
    stores::Stores &stores, const QString &areaId, model::TaskStatus status, const QString &title)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty() || !stores.projects().findArea(areaId))
        return {};
    int order = 0;
    for (const model::Task &task : stores.tasks().tasks())
        order += !task.isPersonal && task.areaId == areaId ? 1 : 0;
    const QList<model::Project> projects = stores.projects().getProjectsForArea(areaId);
    // Only the first project listing the area is used; with none, the task gets an empty run id.
    const QString runId = projects.isEmpty() ? QString() : firstRunOf(stores, projects.first().id, areaId);
    const model::Task task = boardTask(stores, runId, status, trimmed, order, areaId);
    stores.tasks().addTask(task);
    return task.id;
}

} // namespace tw::projects
