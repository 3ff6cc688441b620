#pragma once

#include "model/records/Task.h"

#include <QString>

namespace tw::office {

// The office's only reading of a task's assignee: whether `userId`, a person, is the one
// assigned. Kept here alone so a change of how assignees are written touches one line.
inline bool assignedToPerson(const model::Task &task, const QString &userId)
{
    return task.assigneeType == model::AssigneeKind::Human && task.assigneeId == userId;
}

} // namespace tw::office
