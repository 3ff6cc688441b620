#pragma once

#include "model/records/FlowRun.h"
#include "model/records/FlowTemplate.h"
#include "model/records/Project.h"
#include "model/records/Task.h"
#include "vault/FrontMatter.h"
#include "vault/TemplateReader.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// How a file changed by another program updates the record it mirrors while the application
// runs. The file wins for the fields named here; every other field keeps the record's value.
// Each rule gives nothing when the file agrees with the record, which is how the application's
// own writes, coming back through the watch, change nothing.
namespace tw::vault {

struct ProjectFileFields {
    QString name;
    QString description;
    model::ProjectStatus status; // a status the file names that this version does not know reads as active
};
std::optional<ProjectFileFields> projectFileChange(const FrontMatter &header, const model::Project &project);

struct RunFileFields {
    QString name;
    model::FlowRunStatus status; // the record's own when the file's is unknown
    QStringList dependsOnRunIds;
    QString updatedAt; // the file's, else `now`
};
std::optional<RunFileFields> runFileChange(
    const FrontMatter &header, const model::FlowRun &run, const QString &now);

struct TaskFileFields {
    model::TaskStatus status;
    QString title;
    model::TaskPriority priority;
    std::optional<QString> assigneeId;
    std::optional<model::AssigneeKind> assigneeType;
    std::optional<QString> skillId;
    std::optional<QString> dueDate;
    std::optional<QList<model::ContextFile>> contextFiles;
    QString updatedAt; // the file's, else `now`
};
std::optional<TaskFileFields> taskFileChange(
    const FrontMatter &header, const model::Task &task, const QString &now);

// The four fields a flow file wins on; tasks keep the area override the file does not hold.
std::optional<TemplateUpdate> templateFileChange(const FrontMatter &header, const model::FlowTemplate &flow);

// The ids a task file's name may start with, longest first: "task-" and digits, and, as tasks
// made by a run have, a further "-" and digits ("task-17-2-brief.md" gives "task-17-2" and
// "task-17", since a title may start with digits too). None when the name does not start so.
QStringList taskIdsFromFileName(const QString &fileName);

} // namespace tw::vault
