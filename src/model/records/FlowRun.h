#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tw::model {

// One instance of a template inside a project; a run with an empty templateId named "Tasks"
// holds the project's plain tasks.
struct FlowRun {
    QString id; // "run-{ms}"
    QString templateId; // "" for a project's plain task list
    QString projectId;
    QString name;
    // "active", "paused" (waiting for upstream runs), "completed" or "cancelled" (only from an edited file)
    QString status = QStringLiteral("active");
    QStringList taskIds; // in template order
    QStringList dependsOnRunIds;
    std::optional<QString> areaId;
    QString createdAt;
    QString updatedAt;

    bool isPlainTaskList() const { return templateId.isEmpty(); }

    bool operator==(const FlowRun &) const = default;
};

// "active", "paused", "completed", "cancelled".
const QStringList &flowRunStatuses();
bool isFlowRunStatus(const QString &status);

} // namespace tw::model
