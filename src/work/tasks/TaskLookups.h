#pragma once

#include "model/records/Task.h"

#include <QString>

#include <optional>

namespace tw::stores {
class Stores;
}

namespace tw::tasks {

// Names the task surfaces look up in the stores for one task.

struct AssigneeView {
    QString name;
    QString initials; // empty for an agent: it shows the agent mark instead
    bool agent = false;
};

// The task's assignee as shown: an agent task names one of the user's agents, any other task
// one of the people. None when unassigned or when nobody by that id is known.
std::optional<AssigneeView> assigneeOf(stores::Stores &stores, const model::Task &task);

// A person's name, or none when no person has that id.
std::optional<QString> personName(stores::Stores &stores, const QString &userId);

// Where a task lives, for a one-line subtitle: "Personal" for a personal task, else the project's
// name and the run's name joined by " / " (each only when found).
QString taskPlace(stores::Stores &stores, const model::Task &task);

// Completed subtasks and all subtasks of `taskId`.
struct SubtaskCount {
    int completed = 0;
    int total = 0;
};
SubtaskCount countSubtasks(stores::Stores &stores, const QString &taskId);

} // namespace tw::tasks
