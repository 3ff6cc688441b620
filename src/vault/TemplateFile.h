#pragma once

#include "host/FileService.h"
#include "host/Result.h"
#include "model/records/FlowTemplate.h"

#include <nlohmann/json.hpp>

#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>

namespace tw::vault {

// The flow-template file: {workspace folder}/Flows/{template slug}.md.

// Display names for the people-readable body; an id without a name shows as the id itself.
struct TemplateFileNames {
    QHash<QString, QString> agents; // agent slug -> agent name
    QHash<QString, QString> users; // user id -> name
};

// The `tasks` header value: the tasks in stored order, each with id, title, description,
// order, dependsOn, assigneeType, agentId, skillId, humanId, requiresReview, reviewerId
// (unset values as null; the area override is not written).
nlohmann::ordered_json templateTasksJson(const QList<model::TemplateTask> &tasks);

QString templateFileText(const model::FlowTemplate &flow, const TemplateFileNames &names);

// The template's file name: the slug of its name, or of its id when the name has none.
QString templateFileName(const QString &templateName, const QString &templateId);
QString templateFilePath(
    const QString &workspaceFolder, const QString &templateName, const QString &templateId);

// Makes Flows when missing and overwrites the file. When `oldName` is given and its slug
// differs from the current name's, the file under the old name is removed first.
host::Result<QString> writeTemplateFile(const QString &workspaceFolder, const model::FlowTemplate &flow,
    const TemplateFileNames &names, const QString &oldName = {});
QFuture<host::Result<QString>> writeTemplateFile(host::FileService &files, const QString &workspaceFolder,
    const model::FlowTemplate &flow, const TemplateFileNames &names, const QString &oldName = {});
// Removes the template's file when it exists.
host::Status deleteTemplateFile(const QString &workspaceFolder, const model::FlowTemplate &flow);
QFuture<host::Status> deleteTemplateFile(
    host::FileService &files, const QString &workspaceFolder, const model::FlowTemplate &flow);

} // namespace tw::vault
