#pragma once

#include "model/records/Choice.h"
#include "model/records/InputValues.h"

#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tw::model {

// Assignee kinds of tasks and template tasks; null means unassigned.
inline constexpr QLatin1String assigneeAgent { "agent" };
inline constexpr QLatin1String assigneeHuman { "human" };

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
    QString status = QStringLiteral("backlog");
    QString priority = QStringLiteral("medium");
    int order = 0;
    QStringList dependsOn; // tasks of the same run that must be completed first
    std::optional<QString> assigneeType; // "agent", "human" or null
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

    bool isAgentTask() const { return assigneeType == assigneeAgent; }

    bool operator==(const Task &) const = default;
};

// The six statuses in board order with their labels ("in_progress" is "In Progress").
const QList<Choice> &taskStatuses();
bool isTaskStatus(const QString &status);
QString taskStatusLabel(const QString &status); // the value itself when unknown

// "low", "medium", "high", "urgent" with their labels.
const QList<Choice> &taskPriorities();
bool isTaskPriority(const QString &priority);
QString taskPriorityLabel(const QString &priority); // the value itself when unknown

} // namespace tw::model
