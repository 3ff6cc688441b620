#pragma once

#include "model/records/KeptValue.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tw::model {

struct FlowRunStatusVocabulary {
    // Paused runs wait for upstream runs; cancelled comes only from an edited file.
    enum Value : quint8 { Active, Paused, Completed, Cancelled };
    static constexpr Value fallback = Active;
    static constexpr std::array<std::pair<Value, QLatin1String>, 4> texts { {
        { Active, QLatin1String("active") },
        { Paused, QLatin1String("paused") },
        { Completed, QLatin1String("completed") },
        { Cancelled, QLatin1String("cancelled") },
    } };
};
using FlowRunStatus = KeptValue<FlowRunStatusVocabulary>;

// One instance of a template inside a project; a run with an empty templateId named "Tasks"
// holds the project's plain tasks.
struct FlowRun {
    QString id; // "run-{ms}"
    QString templateId; // "" for a project's plain task list
    QString projectId;
    QString name;
    FlowRunStatus status = FlowRunStatus::Active;
    QStringList taskIds; // in template order
    QStringList dependsOnRunIds;
    std::optional<QString> areaId;
    QString createdAt;
    QString updatedAt;

    bool isPlainTaskList() const { return templateId.isEmpty(); }

    bool operator==(const FlowRun &) const = default;
};

} // namespace tw::model
