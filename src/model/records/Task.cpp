#include "model/records/Task.h"

namespace tw::model {

int contextTokenEstimate(const QString &content)
{
    return static_cast<int>((content.size() + 3) / 4);
}

ContextFile makeContextFile(const QString &path, const QString &content)
{
    return ContextFile { path, content, contextTokenEstimate(content) };
}

const QList<Choice> &taskStatuses()
{
    static const QList<Choice> statuses {
        { QStringLiteral("backlog"), QStringLiteral("Backlog") },
        { QStringLiteral("pending"), QStringLiteral("Pending") },
        { QStringLiteral("in_progress"), QStringLiteral("In Progress") },
        { QStringLiteral("review"), QStringLiteral("Review") },
        { QStringLiteral("completed"), QStringLiteral("Completed") },
        { QStringLiteral("cancelled"), QStringLiteral("Cancelled") },
    };
    return statuses;
}

bool isTaskStatus(const QString &status)
{
    return findChoice(taskStatuses(), status) != nullptr;
}

QString taskStatusLabel(const QString &status)
{
    return choiceLabel(taskStatuses(), status);
}

const QList<Choice> &taskPriorities()
{
    static const QList<Choice> priorities {
        { QStringLiteral("low"), QStringLiteral("Low") },
        { QStringLiteral("medium"), QStringLiteral("Medium") },
        { QStringLiteral("high"), QStringLiteral("High") },
        { QStringLiteral("urgent"), QStringLiteral("Urgent") },
    };
    return priorities;
}

bool isTaskPriority(const QString &priority)
{
    return findChoice(taskPriorities(), priority) != nullptr;
}

QString taskPriorityLabel(const QString &priority)
{
    return choiceLabel(taskPriorities(), priority);
}

} // namespace tw::model
