#pragma once

#include "model/records/AssigneeKind.h"
#include "model/records/InputValues.h"
#include "model/records/KeptValue.h"

#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>

namespace tw::model {

struct TaskStatusVocabulary {
    enum Value : quint8 { Backlog, Pending, InProgress, Review, Completed, Cancelled };
    static constexpr Value fallback = Backlog;
    static constexpr std::array<std::pair<Value, QLatin1String>, 6> texts { {
        { Backlog, QLatin1String("backlog") },
        { Pending, QLatin1String("pending") },
        { InProgress, QLatin1String("in_progress") },
        { Review, QLatin1String("review") },
        { Completed, QLatin1String("completed") },
        { Cancelled, QLatin1String("cancelled") },
    } };
};

struct TaskPriorityVocabulary {
    enum Value : quint8 { Low, Medium, High, Urgent };
    static constexpr Value fallback = Medium;
    static constexpr std::array<std::pair<Value, QLatin1String>, 4> texts { {
        { Low, QLatin1String("low") },
        { Medium, QLatin1String("medium") },
        { High, QLatin1String("high") },
        { Urgent, QLatin1String("urgent") },
    } };
};

// `task.status == TaskStatus::Completed`; `TaskStatus::fromText(u"in_progress")` at the edges.
using TaskStatus = KeptValue<TaskStatusVocabulary>;
using TaskPriority = KeptValue<TaskPriorityVocabulary>;

// A file attached to a task as context for an agent.
struct ContextFile {
    QString path; // relative to the workspace folder, e.g. "Business Context/company.md"
    QString content; // the text without its front matter, trimmed
    int tokenEstimate = 0;

    bool operator==(const ContextFile &) const = default;
};

// The content's length in characters divided by 4, rounded up.
int contextTokenEstimate(const QString &content);
// A context file with its token estimate computed from the content.
ContextFile makeContextFile(const QString &path, const QString &content);

struct Task {
    QString id; // "task-{ms}"; "task-{ms}-{i}" for tasks made from a template
    QString workflowRunId; // "" for a personal task
    std::optional<QString> parentTaskId; // absent unless a subtask
    bool isPersonal = false;
    QString title; // trimmed, not empty
    QString description; // markdown
    TaskStatus status = TaskStatus::Backlog;
    TaskPriority priority = TaskPriority::Medium;
    int order = 0;
    QStringList dependsOn; // tasks of the same run that must be completed first
    std::optional<AssigneeKind> assigneeType; // null when unassigned
    std::optional<QString> assigneeId; // agent slug or user id, or null
    std::optional<QString> skillId;
    std::optional<InputValues> inputs; // absent until set
    std::optional<QList<ContextFile>> contextFiles; // absent until set
    bool requiresReview = false;
    std::optional<QString> reviewerId;
    QStringList tags;
    std::optional<QString> areaId;
    std::optional<QString> dueDate; // YYYY-MM-DD, absent when none
    std::optional<QString> output; // the agent's markdown result, absent when none
    QString filePath; // absolute path of its markdown file, "" until written
    std::optional<QString> serverTaskId; // the remote agent task while it runs; memory only
    QString createdAt;
    QString updatedAt;

    bool isAgentTask() const { return assigneeType == AssigneeKind::Agent; }

    bool operator==(const Task &) const = default;
};

// The six statuses in board order.
const QList<TaskStatus> &taskStatuses();
// "Backlog", "In Progress", …; an unknown status shows its own text.
QString taskStatusLabel(const TaskStatus &status);

// Low, medium, high, urgent.
const QList<TaskPriority> &taskPriorities();
// "Low" … "Urgent"; an unknown priority shows its own text.
QString taskPriorityLabel(const TaskPriority &priority);

} // namespace tw::model
