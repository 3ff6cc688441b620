/*
 * Counts, for each project in one scope, its runs and the tasks of those runs. It walks the
 * projects, then the runs, then the tasks, once each, and links them through two hash maps that go
 * from an id to a row in the result.
 */
#include "work/projects/ProjectFacts.h"

#include "model/stores/Stores.h"

#include <QHash>

namespace tw::projects {

QList<ProjectFacts> gatherProjectFacts(stores::Stores &stores, bool personal, const QString &workspaceId)
{
    QList<ProjectFacts> facts;
    QHash<QString, qsizetype> rowOfProject;
    for (const model::Project &project : stores.projects().projects()) {
        if (project.isPersonal() != personal || (!personal && project.workspaceId != workspaceId))
            continue;
        rowOfProject.insert(project.id, facts.size());
        facts.append({ project });
    }
    // A run's id maps to its project's row, so each task finds its row in one lookup. A run whose
    // project is outside the scope is never entered, so its tasks are skipped.
    QHash<QString, qsizetype> rowOfRun;
    for (const model::FlowRun &run : stores.runs().runs()) {
        const auto row = rowOfProject.constFind(run.projectId);
        if (row == rowOfProject.cend())
            continue;
        ++facts[*row].flows;
        rowOfRun.insert(run.id, *row);
    }
    for (const model::Task &task : stores.tasks().tasks()) {
        const auto row = rowOfRun.constFind(task.workflowRunId);
        if (row == rowOfRun.cend())
            continue;
        ++facts[*row].tasks;
        if (task.status.value() == model::TaskStatus::Completed)
            ++facts[*row].completedTasks;
    }
    return facts;
}

} // namespace tw::projects
