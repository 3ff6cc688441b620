#pragma once

#include "model/records/Task.h"

#include <QString>

namespace tw::stores {
class Stores;
}

namespace tw::projects {

// The boards' inline "Add task": a task with only a title and the column's status.

// Adds the task to the project's first run, after making the project a plain "Tasks" run when
// it has none. Its order is the number of tasks the project's runs hold; its area the project's
// only area when it has exactly one. Returns the task id, or "" for a blank title or an unknown
// project.
QString addProjectBoardTask(
    stores::Stores &stores, const QString &projectId, model::TaskStatus status, const QString &title);

// Adds the task to the area: to its first project's first run (a "Tasks" run filed under the
// area is made when that project has none), or to no run when no project lists the area. Its
// order is the number of the area's tasks. Returns the task id, or "" for a blank title or an
// unknown area.
QString addAreaBoardTask(
    stores::Stores &stores, const QString &areaId, model::TaskStatus status, const QString &title);

} // namespace tw::projects
