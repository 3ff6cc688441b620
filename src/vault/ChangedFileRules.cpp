/*
 * Compares a changed file's front matter with the record it mirrors and returns the fields to
 * write back, or nullopt when the result matches the record. Each rule first builds every field
 * from the header, falling back to the record where the header value is empty, unknown or
 * unparsable, then compares the result with the record. The run and task rules pick updatedAt only
 * after a difference is found. taskIdsFromFileName turns a file name into the task ids it may
 * begin with.
 */
#include "vault/ChangedFileRules.h"

#include "model/records/RecordJson.h"
#include "vault/TaskFile.h"

#include <QHash>
#include <QRegularExpression>

namespace tw::vault {

namespace {

// Treats an empty string as absent: an empty value with fallback "x" gives "x".
QString nonEmptyOr(const QString &value, const QString &fallback)
{
    return value.isEmpty() ? fallback : value;
}

// Turns an empty value into no value, so an empty field in the file clears the record's optional
// field rather than keeping it.
std::optional<QString> nonEmptyOrNull(const QString &value)
{
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

// Compares context file lists by their JSON text; an absent list and an empty one give the same
// text, so switching between them is not a change.
QString contextFilesText(const std::optional<QList<model::ContextFile>> &files)
{
    return jsonText(contextFilesJson(files.value_or(QList<model::ContextFile>())));
}

} // namespace

std::optional<ProjectFileFields> projectFileChange(const FrontMatter &header, const model::Project &project)
{
    // The name falls back to the record when it is empty. The description uses find(), so only a
    // missing key keeps the record's description. The status never falls back to the project's
    // own.
    ProjectFileFields fields {
        nonEmptyOr(header.value(QStringLiteral("name")), project.name),
        header.find(QStringLiteral("description")).value_or(project.description),
        model::projectStatusOrActive(header.value(QStringLiteral("status"))),
    };
    if (fields.name == project.name && fields.description == project.description
        && fields.status == project.status)
        return std::nullopt;
    return fields;
}

std::optional<RunFileFields> runFileChange(
    const FrontMatter &header, const model::FlowRun &run, const QString &now)
{
    const auto status = model::FlowRunStatus::fromText(header.value(QStringLiteral("status")));
    RunFileFields fields;
    fields.status = status.isKnown() ? status : run.status;
    fields.name = nonEmptyOr(header.value(QStringLiteral("name")), run.name);
    fields.dependsOnRunIds = run.dependsOnRunIds;
    // dependsOnRunIds is replaced only when the key exists and its text parses as a string list;
    // text that does not parse keeps the record's list.
    if (const auto text = header.find(QStringLiteral("dependsOnRunIds")))
        fields.dependsOnRunIds = parseJsonStringList(*text).value_or(run.dependsOnRunIds);
    // updatedAt is left out of the comparison, so a file that differs only in its updatedAt yields
    // nothing.
    if (fields.status == run.status && fields.name == run.name
        && fields.dependsOnRunIds == run.dependsOnRunIds)
        return std::nullopt;
    fields.updatedAt = nonEmptyOr(header.value(QStringLiteral("updatedAt")), now);
    return fields;
}

std::optional<TaskFileFields> taskFileChange(
    const FrontMatter &header, const model::Task &task, const QString &now)
{
    TaskFileFields fields;
    // A status or priority this version does not know leaves the task's own value in place.
    const auto status = model::TaskStatus::fromText(header.value(QStringLiteral("status")));
    fields.status = status.isKnown() ? status : task.status;
    fields.title = nonEmptyOr(header.value(QStringLiteral("title")), task.title);
    const auto priority = model::TaskPriority::fromText(header.value(QStringLiteral("priority")));
    fields.priority = priority.isKnown() ? priority : task.priority;
    // Unlike title, an empty assigneeId clears the task's assignee.
    fields.assigneeId = nonEmptyOrNull(header.value(QStringLiteral("assigneeId")));
    // An empty or unknown kind in the file leaves the task's own.
    const auto assigneeType = model::assigneeKindFromText(header.value(QStringLiteral("assigneeType")));
    fields.assigneeType = assigneeType && assigneeType->isKnown() ? assigneeType : task.assigneeType;
    fields.skillId = nonEmptyOrNull(header.value(QStringLiteral("skillId")));
    const QString dueDate = header.value(QStringLiteral("dueDate"));
    // dueDate cannot be cleared from the file: an empty value keeps the task's date.
    fields.dueDate = dueDate.isEmpty() ? task.dueDate : std::optional<QString>(dueDate);
    fields.contextFiles = task.contextFiles;
    // The context files are replaced only when the key's text parses to a JSON array; any other
    // JSON, or text that does not parse, keeps the task's list.
    if (const auto text = header.find(QStringLiteral("contextFiles"))) {
        const auto json = parseJson(*text);
        if (json && json->is_array())
            fields.contextFiles = model::json::toContextFiles(*json);
    }
    if (fields.status == task.status && fields.title == task.title && fields.priority == task.priority
        && fields.assigneeId == task.assigneeId && fields.assigneeType == task.assigneeType
        && fields.skillId == task.skillId && fields.dueDate == task.dueDate
        && contextFilesText(fields.contextFiles) == contextFilesText(task.contextFiles))
        return std::nullopt;
    fields.updatedAt = nonEmptyOr(header.value(QStringLiteral("updatedAt")), now);
    return fields;
}

std::optional<TemplateUpdate> templateFileChange(const FrontMatter &header, const model::FlowTemplate &flow)
{
    TemplateUpdate update;
    update.id = flow.id;
    update.name = nonEmptyOr(header.value(QStringLiteral("name")), flow.name);
    update.description = header.find(QStringLiteral("description")).value_or(flow.description);
    // When either parser gives no value, the record's tasks or dependencies stand. A template
    // update carries no updatedAt.
    update.tasks = parseTemplateTasks(header).value_or(flow.tasks);
    update.flowDependsOnTemplateIds = parseFlowDependencies(header).value_or(flow.flowDependsOnTemplateIds);
    if (update.name == flow.name && update.description == flow.description
        && sameTemplateTasks(update.tasks, flow.tasks)
        && jsonStringList(update.flowDependsOnTemplateIds) == jsonStringList(flow.flowDependsOnTemplateIds))
        return std::nullopt;
    // The file does not hold a task's area override: keep the one the record has.
    QHash<QString, std::optional<QString>> areas;
    // Maps each task id to its area override in the record; a repeated id keeps the later task's
    // area, because insert replaces.
    for (const model::TemplateTask &task : flow.tasks)
        areas.insert(task.id, task.areaId);
    // Only tasks whose area is unset and whose id the record knows get the override, so a task
    // that is new in the file stays without one.
    for (model::TemplateTask &task : update.tasks)
        if (!task.areaId && areas.contains(task.id))
            task.areaId = areas.value(task.id);
    return update;
}

QStringList taskIdsFromFileName(const QString &fileName)
{
    static const QRegularExpression prefix(QStringLiteral("^(task-\\d+)(-\\d+)?"));
    const QRegularExpressionMatch match = prefix.match(fileName);
    // Names such as "notes.md" or "task-.md" match nothing.
    if (!match.hasMatch())
        return {};
    // An empty second group means there is no second number: "task-5-notes.md" gives only
    // "task-5".
    if (match.captured(2).isEmpty())
        return { match.captured(1) };
    // captured(0) is the whole match, so "task-3-10-x.md" gives "task-3-10" before "task-3".
    return { match.captured(0), match.captured(1) };
}

} // namespace tw::vault
