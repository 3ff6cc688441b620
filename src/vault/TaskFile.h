#pragma once

#include "host/FileService.h"
#include "host/Result.h"
#include "model/records/Task.h"

#include <nlohmann/json.hpp>

#include <QFuture>
#include <QString>

namespace tw::vault {

// The task file: {tasks folder}/{task id}-{title slug}.md, where the tasks folder is a
// project's `tasks` folder for a task of one of its runs, else the workspace's Tasks folder.

QString taskFileText(const model::Task &task);

// The `contextFiles` header value: [{"path":…,"content":…,"tokenEstimate":…}, …].
nlohmann::ordered_json contextFilesJson(const QList<model::ContextFile> &files);

// The label of an input in the Inputs section: a space before every capital letter and the
// first letter capitalised ("targetAudience" gives "Target Audience").
QString inputLabel(const QString &inputName);

// Makes `tasksFolder` when missing and overwrites the task's file; returns the path written.
host::Result<QString> writeTaskFile(const QString &tasksFolder, const model::Task &task);
QFuture<host::Result<QString>> writeTaskFile(
    host::FileService &files, const QString &tasksFolder, const model::Task &task);

} // namespace tw::vault
