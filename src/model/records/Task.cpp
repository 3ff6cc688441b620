/*
 * Computes the rough token estimate for context files and provides the fixed lists of task
 * statuses and priorities along with their display labels. The label functions return an unknown
 * value's own text, so stored values the code does not recognize are still shown.
 */
#include "model/records/Task.h"

namespace tw::model {

int contextTokenEstimate(const QString &content)
{
    // Adding 3 before the integer division rounds up: 0 units give 0, 1 to 4 give 1, and 5 give 2.
    // size counts UTF-16 code units, so a surrogate pair counts as 2.
    return static_cast<int>((content.size() + 3) / 4);
}

ContextFile makeContextFile(const QString &path, const QString &content)
{
    return ContextFile { path, content, contextTokenEstimate(content) };
}

const QList<TaskStatus> &taskStatuses()
{
    // A function-local static is built once, on first call, so callers can hold the returned
    // reference for the life of the program.
    static const QList<TaskStatus> statuses { TaskStatus::Backlog, TaskStatus::Pending,
        TaskStatus::InProgress, TaskStatus::Review, TaskStatus::Completed, TaskStatus::Cancelled };
    return statuses;
}

QString taskStatusLabel(const TaskStatus &status)
{
    // Unknown values return their raw text before the switch, which handles only known
    // enumerators.
    if (!status.isKnown())
        return status.text();
    switch (status.value()) {
    case TaskStatus::Backlog:
        return QStringLiteral("Backlog");
    case TaskStatus::Pending:
        return QStringLiteral("Pending");
    case TaskStatus::InProgress:
        return QStringLiteral("In Progress");
    case TaskStatus::Review:
        return QStringLiteral("Review");
    case TaskStatus::Completed:
        return QStringLiteral("Completed");
    case TaskStatus::Cancelled:
        return QStringLiteral("Cancelled");
    }
    return status.text();
}

const QList<TaskPriority> &taskPriorities()
{
    static const QList<TaskPriority> priorities { TaskPriority::Low, TaskPriority::Medium, TaskPriority::High,
        TaskPriority::Urgent };
    return priorities;
}

QString taskPriorityLabel(const TaskPriority &priority)
{
    if (!priority.isKnown())
        return priority.text();
    switch (priority.value()) {
    case TaskPriority::Low:
        return QStringLiteral("Low");
    case TaskPriority::Medium:
        return QStringLiteral("Medium");
    case TaskPriority::High:
        return QStringLiteral("High");
    case TaskPriority::Urgent:
        return QStringLiteral("Urgent");
    }
    return priority.text();
}

} // namespace tw::model
