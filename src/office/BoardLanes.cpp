/*
 * Builds the board's lanes for one workspace, one per project or one per area, each holding task
 * ids in the order the tasks appear in facts.tasks, plus the counts and label texts shown with
 * them.
 */
#include "office/BoardLanes.h"

namespace tw::office {

namespace {

bool isWorking(const model::TaskStatus &status)
{
    return status == model::TaskStatus::InProgress || status == model::TaskStatus::Review;
}

} // namespace

QList<Lane> boardLanes(const BoardFacts &facts, Grouping grouping)
{
    QList<const model::Project *> projects;
    for (const model::Project &p : facts.projects) {
        if (p.workspaceId == facts.workspaceId)
            projects.append(&p);
    }
    // Maps every run, from any workspace; tasks reach projects through their run, and only the
    // workspace's projects are looked up later.
    QHash<QString, QString> projectOfRun;
    for (const model::FlowRun &run : facts.runs)
        projectOfRun.insert(run.id, run.projectId);
    // Each project's tasks, in store order.
    QHash<QString, QStringList> tasksOfProject;
    for (const model::Task &task : facts.tasks) {
        if (task.isPersonal)
            continue;
        const auto project = projectOfRun.constFind(task.workflowRunId);
        if (project != projectOfRun.constEnd())
            tasksOfProject[*project].append(task.id);
    }

    QList<Lane> lanes;
    if (grouping == Grouping::Project) {
        // Every project of the workspace gets a lane, even one with no tasks.
        for (const model::Project *p : projects)
            lanes.append({ p->id, p->name, tasksOfProject.value(p->id) });
        return lanes;
    }
    for (const model::Area &area : facts.areas) {
        if (area.workspaceId != facts.workspaceId)
            continue;
        QSet<QString> inArea;
        // A project in two areas puts its tasks in both lanes; a project in no area puts them in
        // none. The set removes duplicates within one area.
        for (const model::Project *p : projects) {
            if (p->areaIds.contains(area.id)) {
                for (const QString &id : tasksOfProject.value(p->id))
                    inArea.insert(id);
            }
        }
        // Keep store order across the area's projects.
        QStringList ids;
        for (const model::Task &task : facts.tasks) {
            if (inArea.contains(task.id))
                ids.append(task.id);
        }
        lanes.append({ area.id, area.name, ids });
    }
    return lanes;
}

int activeTaskCount(const QList<model::Task> &tasks)
{
    int n = 0;
    // The bool adds 1 for In progress or Review and 0 otherwise.
    for (const model::Task &task : tasks)
        n += isWorking(task.status);
    return n;
}

int totalTaskCount(const QList<model::Task> &tasks)
{
    int n = 0;
    for (const model::Task &task : tasks)
        n += !task.isPersonal;
    return n;
}

const QList<model::TaskStatus> &boardStatuses()
{
    using S = model::TaskStatus;
    static const QList<S> statuses { S::Backlog, S::Pending, S::InProgress, S::Review, S::Completed };
    return statuses;
}

QString taskCountText(int count)
{
    // 0 gives "0 tasks"; only exactly 1 takes the singular.
    return count == 1 ? QStringLiteral("1 task") : QStringLiteral("%1 tasks").arg(count);
}

QString activeText(int count)
{
    // A count of zero or below gives an empty string.
    return count > 0 ? QStringLiteral("%1 active").arg(count) : QString();
}

QString noLanesText(Grouping grouping)
{
    return grouping == Grouping::Project ? QStringLiteral("No projects in this workspace yet.")
                                         : QStringLiteral("No areas in this workspace yet.");
}

} // namespace tw::office
