/*
 * Declares one bit-flag enum per record kind, with one bit per field combined through QFlags, and
 * one change struct per kind. In each struct, visit() pairs every member with its flag and a
 * pointer to the record's field. detail::applyChanges and detail::fieldsOf are the two walkers
 * over visit(), and each struct's applyTo and fields() just forward to them. TemplateTaskChanges
 * has no visit() and no flag enum, so its applyTo is written out member by member in
 * RecordChanges.cpp.
 */
#pragma once

#include "model/records/Area.h"
#include "model/records/FlowRun.h"
#include "model/records/FlowTemplate.h"
#include "model/records/Project.h"
#include "model/records/Task.h"

#include <QFlags>
#include <QMetaType>

#include <optional>

// Partial updates of records, as store operations take them ("changes"). A member that is not
// set is not part of the change. For fields that may themselves be null or absent the member
// is an optional of an optional: `changes.output = QStringLiteral("text")` sets a value and
// `changes.output.emplace()` clears it (sets null), while leaving it unset keeps the field.
//
// Each change struct lists its members once, in `visit`: with each member go the record field
// it changes and that field's flag. Applying a change and naming the fields it touches (the
// flags a store's change signal carries, so a view can ignore fields it does not show) both
// follow from that one list.
namespace tw::stores {

// Unset leaves the field as it is; set writes the held value.
template <typename T> using Change = std::optional<T>;
template <typename T> using NullableChange = std::optional<std::optional<T>>;

// Each field has its own bit so any subset fits in one quint32. Bits 0 to 22 are used, which
// leaves room up to bit 31.
enum class TaskField : quint32 {
    WorkflowRunId = 1u << 0,
    ParentTaskId = 1u << 1,
    IsPersonal = 1u << 2,
    Title = 1u << 3,
    Description = 1u << 4,
    Status = 1u << 5,
    Priority = 1u << 6,
    Order = 1u << 7,
    DependsOn = 1u << 8,
    AssigneeType = 1u << 9,
    AssigneeId = 1u << 10,
    SkillId = 1u << 11,
    Inputs = 1u << 12,
    ContextFiles = 1u << 13,
    RequiresReview = 1u << 14,
    ReviewerId = 1u << 15,
    Tags = 1u << 16,
    AreaId = 1u << 17,
    DueDate = 1u << 18,
    Output = 1u << 19,
    FilePath = 1u << 20,
    ServerTaskId = 1u << 21,
    UpdatedAt = 1u << 22,
};
// Q_DECLARE_FLAGS makes TaskFields a QFlags<TaskField>. The operators line lets two TaskField
// values be or-ed straight into a TaskFields.
Q_DECLARE_FLAGS(TaskFields, TaskField)
Q_DECLARE_OPERATORS_FOR_FLAGS(TaskFields)

enum class RunField : quint32 {
    Name = 1u << 0,
    Status = 1u << 1,
    TaskIds = 1u << 2,
    DependsOnRunIds = 1u << 3,
    AreaId = 1u << 4,
    UpdatedAt = 1u << 5,
};
Q_DECLARE_FLAGS(RunFields, RunField)
Q_DECLARE_OPERATORS_FOR_FLAGS(RunFields)

enum class ProjectField : quint32 {
    WorkspaceId = 1u << 0,
    Scope = 1u << 1,
    AreaIds = 1u << 2,
    Name = 1u << 3,
    Description = 1u << 4,
    Goal = 1u << 5,
    Owner = 1u << 6,
    StartDate = 1u << 7,
    DueDate = 1u << 8,
    Status = 1u << 9,
    // ProjectChanges has no member for this flag; ProjectStore::updateProject adds it itself after
    // stamping the time.
    UpdatedAt = 1u << 10,
};
Q_DECLARE_FLAGS(ProjectFields, ProjectField)
Q_DECLARE_OPERATORS_FOR_FLAGS(ProjectFields)

enum class AreaField : quint32 {
    // There is no UpdatedAt flag for areas, and updateArea stamps no time.
    Name = 1u << 0,
    Description = 1u << 1,
    Color = 1u << 2,
    MemberIds = 1u << 3,
    IsDefault = 1u << 4,
};
Q_DECLARE_FLAGS(AreaFields, AreaField)
Q_DECLARE_OPERATORS_FOR_FLAGS(AreaFields)

enum class TemplateField : quint32 {
    WorkspaceId = 1u << 0,
    AreaId = 1u << 1,
    Name = 1u << 2,
    Description = 1u << 3,
    Tags = 1u << 4,
    Tasks = 1u << 5,
    FlowDependsOnTemplateIds = 1u << 6,
    // TemplateChanges has no updatedAt member, so fields() never yields this flag.
    UpdatedAt = 1u << 7,
};
Q_DECLARE_FLAGS(TemplateFields, TemplateField)
Q_DECLARE_OPERATORS_FOR_FLAGS(TemplateFields)

namespace detail {
// Writes every set member of `changes` into `record`.
template <typename Changes, typename Record> void applyChanges(const Changes &changes, Record &record)
{
    // The visitor receives (member, flag, member pointer) and ignores the flag here. For a
    // nullable member, record.*field copies the whole inner optional, including an empty one that
    // sets the field to null.
    changes.visit([&record](const auto &change, auto, auto field) {
        if (change)
            record.*field = *change;
    });
}
// The flags of every set member of `changes`.
template <typename Fields, typename Changes> Fields fieldsOf(const Changes &changes)
{
    // A default QFlags has no bits set, so a change with no set member yields an empty flag set.
    Fields fields;
    // For example, a ProjectChanges with only name and status set gives Name | Status, which is
    // bits 3 and 9, value 0x208.
    changes.visit([&fields](const auto &change, auto flag, auto) {
        if (change)
            fields |= flag;
    });
    return fields;
}
} // namespace detail

// Each member's value type must be assignable to the Task field that visit() pairs it with,
// because applyChanges assigns the unwrapped optional straight into that field.
struct TaskChanges {
    Change<QString> workflowRunId;
    NullableChange<QString> parentTaskId;
    Change<bool> isPersonal;
    Change<QString> title;
    Change<QString> description;
    Change<model::TaskStatus> status;
    Change<model::TaskPriority> priority;
    Change<int> order;
    Change<QStringList> dependsOn;
    NullableChange<model::AssigneeKind> assigneeType;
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

    // Calls `v(member, flag, pointer to the task's field)` for every member.
    template <typename Visitor> void visit(Visitor &&v) const
    {
        using T = model::Task;
        // The member, flag and pointer in each call must name the same field. A mismatch of
        // same-typed fields still compiles, but it writes or announces the wrong field.
        v(workflowRunId, TaskField::WorkflowRunId, &T::workflowRunId);
        v(parentTaskId, TaskField::ParentTaskId, &T::parentTaskId);
        v(isPersonal, TaskField::IsPersonal, &T::isPersonal);
        v(title, TaskField::Title, &T::title);
        v(description, TaskField::Description, &T::description);
        v(status, TaskField::Status, &T::status);
        v(priority, TaskField::Priority, &T::priority);
        v(order, TaskField::Order, &T::order);
        v(dependsOn, TaskField::DependsOn, &T::dependsOn);
        v(assigneeType, TaskField::AssigneeType, &T::assigneeType);
        v(assigneeId, TaskField::AssigneeId, &T::assigneeId);
        v(skillId, TaskField::SkillId, &T::skillId);
        v(inputs, TaskField::Inputs, &T::inputs);
        v(contextFiles, TaskField::ContextFiles, &T::contextFiles);
        v(requiresReview, TaskField::RequiresReview, &T::requiresReview);
        v(reviewerId, TaskField::ReviewerId, &T::reviewerId);
        v(tags, TaskField::Tags, &T::tags);
        v(areaId, TaskField::AreaId, &T::areaId);
        v(dueDate, TaskField::DueDate, &T::dueDate);
        v(output, TaskField::Output, &T::output);
        v(filePath, TaskField::FilePath, &T::filePath);
        v(serverTaskId, TaskField::ServerTaskId, &T::serverTaskId);
        v(updatedAt, TaskField::UpdatedAt, &T::updatedAt);
    }
    // Only set members are written, so applying an all-unset change leaves the task unchanged.
    void applyTo(model::Task &task) const { detail::applyChanges(*this, task); }
    TaskFields fields() const { return detail::fieldsOf<TaskFields>(*this); }
};

// Unlike ProjectChanges, this struct has an updatedAt member, so a run's time is written and
// flagged only when the caller sets it.
struct RunChanges {
    Change<QString> name;
    Change<model::FlowRunStatus> status;
    Change<QStringList> taskIds;
    Change<QStringList> dependsOnRunIds;
    NullableChange<QString> areaId;
    Change<QString> updatedAt;

    template <typename Visitor> void visit(Visitor &&v) const
    {
        using R = model::FlowRun;
        v(name, RunField::Name, &R::name);
        v(status, RunField::Status, &R::status);
        v(taskIds, RunField::TaskIds, &R::taskIds);
        v(dependsOnRunIds, RunField::DependsOnRunIds, &R::dependsOnRunIds);
        v(areaId, RunField::AreaId, &R::areaId);
        v(updatedAt, RunField::UpdatedAt, &R::updatedAt);
    }
    void applyTo(model::FlowRun &run) const { detail::applyChanges(*this, run); }
    RunFields fields() const { return detail::fieldsOf<RunFields>(*this); }
};

// There is no updatedAt member here; ProjectStore::updateProject stamps the time from its clock
// instead.
struct ProjectChanges {
    Change<QString> workspaceId;
    Change<QString> scope;
    Change<QStringList> areaIds;
    Change<QString> name;
    Change<QString> description;
    Change<QString> goal;
    Change<QString> owner;
    NullableChange<QString> startDate;
    // Clearing this to null makes the list model's dueDate role read as an invalid value, which
    // QML sees as undefined.
    NullableChange<QString> dueDate;
    Change<model::ProjectStatus> status;

    template <typename Visitor> void visit(Visitor &&v) const
    {
        using P = model::Project;
        v(workspaceId, ProjectField::WorkspaceId, &P::workspaceId);
        v(scope, ProjectField::Scope, &P::scope);
        v(areaIds, ProjectField::AreaIds, &P::areaIds);
        v(name, ProjectField::Name, &P::name);
        v(description, ProjectField::Description, &P::description);
        v(goal, ProjectField::Goal, &P::goal);
        v(owner, ProjectField::Owner, &P::owner);
        v(startDate, ProjectField::StartDate, &P::startDate);
        v(dueDate, ProjectField::DueDate, &P::dueDate);
        v(status, ProjectField::Status, &P::status);
    }
    void applyTo(model::Project &project) const { detail::applyChanges(*this, project); }
    ProjectFields fields() const { return detail::fieldsOf<ProjectFields>(*this); }
};

// The order of the visit() calls below decides nothing; only the pairing of member, flag and field
// matters.
struct AreaChanges {
    Change<QString> name;
    Change<QString> description;
    Change<QString> color;
    Change<QStringList> memberIds;
    Change<bool> isDefault;

    template <typename Visitor> void visit(Visitor &&v) const
    {
        using A = model::Area;
        v(name, AreaField::Name, &A::name);
        v(description, AreaField::Description, &A::description);
        v(color, AreaField::Color, &A::color);
        v(memberIds, AreaField::MemberIds, &A::memberIds);
        v(isDefault, AreaField::IsDefault, &A::isDefault);
    }
    void applyTo(model::Area &area) const { detail::applyChanges(*this, area); }
    AreaFields fields() const { return detail::fieldsOf<AreaFields>(*this); }
};

struct TemplateChanges {
    Change<QString> workspaceId;
    NullableChange<QString> areaId;
    Change<QString> name;
    Change<QString> description;
    Change<QStringList> tags;
    // When set, this replaces the whole task list; no per-task merge happens at this level.
    Change<QList<model::TemplateTask>> tasks;
    Change<QStringList> flowDependsOnTemplateIds;

    template <typename Visitor> void visit(Visitor &&v) const
    {
        using F = model::FlowTemplate;
        v(workspaceId, TemplateField::WorkspaceId, &F::workspaceId);
        v(areaId, TemplateField::AreaId, &F::areaId);
        v(name, TemplateField::Name, &F::name);
        v(description, TemplateField::Description, &F::description);
        v(tags, TemplateField::Tags, &F::tags);
        v(tasks, TemplateField::Tasks, &F::tasks);
        v(flowDependsOnTemplateIds, TemplateField::FlowDependsOnTemplateIds, &F::flowDependsOnTemplateIds);
    }
    void applyTo(model::FlowTemplate &flowTemplate) const { detail::applyChanges(*this, flowTemplate); }
    TemplateFields fields() const { return detail::fieldsOf<TemplateFields>(*this); }
};

// A change of one task inside a template; it changes the template's Tasks field.
struct TemplateTaskChanges {
    Change<QString> title;
    Change<QString> description;
    Change<int> order;
    Change<QStringList> dependsOn;
    NullableChange<model::AssigneeKind> assigneeType;
    NullableChange<QString> agentId;
    NullableChange<QString> skillId;
    NullableChange<QString> humanId;
    Change<bool> requiresReview;
    NullableChange<QString> reviewerId;
    NullableChange<QString> areaId;

    // Defined in RecordChanges.cpp with one merge per member, because this struct has no visit()
    // for applyChanges to walk. It has no fields() either.
    void applyTo(model::TemplateTask &task) const;
};

} // namespace tw::stores

// Lets QVariant hold the flag types that the stores' change signals carry.
Q_DECLARE_METATYPE(tw::stores::TaskFields)
Q_DECLARE_METATYPE(tw::stores::RunFields)
Q_DECLARE_METATYPE(tw::stores::ProjectFields)
Q_DECLARE_METATYPE(tw::stores::AreaFields)
Q_DECLARE_METATYPE(tw::stores::TemplateFields)
