#pragma once

#include "model/records/Area.h"
#include "model/records/FlowRun.h"
#include "model/records/FlowTemplate.h"
#include "model/records/Project.h"
#include "model/records/Task.h"

#include <optional>

// Partial updates of records, as store operations take them ("changes"). A member that is not
// set is not part of the change. For fields that may themselves be null or absent the member
// is an optional of an optional: `changes.output = QStringLiteral("text")` sets a value and
// `changes.output.emplace()` clears it (sets null), while leaving it unset keeps the field.
namespace tw::stores {

template <typename T>
using Change = std::optional<T>;
template <typename T>
using NullableChange = std::optional<std::optional<T>>;

struct TaskChanges {
    Change<QString> workflowRunId;
    NullableChange<QString> parentTaskId;
    Change<bool> isPersonal;
    Change<QString> title;
    Change<QString> description;
    Change<QString> status;
    Change<QString> priority;
    Change<int> order;
    Change<QStringList> dependsOn;
    NullableChange<QString> assigneeType;
    NullableChange<QString> assigneeId;
    NullableChange<QString> skillId;
    NullableChange<model::InputValues> inputs;
    NullableChange<QList<model::ContextFile>> contextFiles;
    Change<bool> requiresReview;
    NullableChange<QString> reviewerId;
    Change<QStringList> tags;
    NullableChange<QString> areaId;
    NullableChange<QString> dueDate;
    NullableChange<QString> output;
    Change<QString> filePath;
    NullableChange<QString> serverTaskId;
    Change<QString> updatedAt; // only changes read from a file carry their own time

    void applyTo(model::Task &task) const;
};

struct RunChanges {
    Change<QString> name;
    Change<QString> status;
    Change<QStringList> taskIds;
    Change<QStringList> dependsOnRunIds;
    NullableChange<QString> areaId;
    Change<QString> updatedAt;

    void applyTo(model::FlowRun &run) const;
};

struct ProjectChanges {
    Change<QString> workspaceId;
    Change<QString> scope;
    Change<QStringList> areaIds;
    Change<QString> name;
    Change<QString> description;
    Change<QString> goal;
    Change<QString> owner;
    NullableChange<QString> startDate;
    NullableChange<QString> dueDate;
    Change<QString> status;

    void applyTo(model::Project &project) const;
};

struct AreaChanges {
    Change<QString> name;
    Change<QString> description;
    Change<QString> color;
    Change<QStringList> memberIds;
    Change<bool> isDefault;

    void applyTo(model::Area &area) const;
};

struct TemplateChanges {
    Change<QString> workspaceId;
    NullableChange<QString> areaId;
    Change<QString> name;
    Change<QString> description;
    Change<QStringList> tags;
    Change<QList<model::TemplateTask>> tasks;
    Change<QStringList> flowDependsOnTemplateIds;

    void applyTo(model::FlowTemplate &flowTemplate) const;
};

struct TemplateTaskChanges {
    Change<QString> title;
    Change<QString> description;
    Change<int> order;
    Change<QStringList> dependsOn;
    NullableChange<QString> assigneeType;
    NullableChange<QString> agentId;
    NullableChange<QString> skillId;
    NullableChange<QString> humanId;
    Change<bool> requiresReview;
    NullableChange<QString> reviewerId;
    NullableChange<QString> areaId;

    void applyTo(model::TemplateTask &task) const;
};

} // namespace tw::stores
