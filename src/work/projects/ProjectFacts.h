#pragma once

#include "model/records/Project.h"

#include <QList>

namespace tw::stores {
class Stores;
}

namespace tw::projects {

// A project with the counts its list row and timeline bar show, gathered in one pass over the
// runs and tasks.
struct ProjectFacts {
    model::Project project;
    int flows = 0; // its runs
    int tasks = 0; // every task of those runs, subtasks included
    int completedTasks = 0;
};

// The projects of one scope, in store order: personal ones, or the workspace's.
QList<ProjectFacts> gatherProjectFacts(stores::Stores &stores, bool personal, const QString &workspaceId);

} // namespace tw::projects
