#pragma once

#include "host/FileService.h"
#include "host/Result.h"
#include "model/records/FlowRun.h"
#include "model/records/Task.h"

#include <QFuture>
#include <QList>
#include <QString>

namespace tw::vault {

// The flow-run file: {project folder}/{run slug}.md, beside its project's file.
struct RunFileContext {
    QString templateName; // the template's current name, else the run's templateId
    QString projectName;
};

// The file's text. `topLevelTasks` are the run's tasks without a parent, in any order: the
// file lists them (ids in the header, a checklist in the body) sorted by `order`.
QString runFileText(
    const model::FlowRun &run, const RunFileContext &context, QList<model::Task> topLevelTasks);

// The checklist mark of a task status: x for completed, / for in progress, a space otherwise.
QChar runChecklistMark(const model::TaskStatus &taskStatus);

// The run's file name: the slug of its name, or of its id when the name has none.
QString runFileName(const model::FlowRun &run);

// Makes `projectFolder` when missing and overwrites the run's file; returns its path.
host::Result<QString> writeRunFile(const QString &projectFolder, const model::FlowRun &run,
    const RunFileContext &context, const QList<model::Task> &topLevelTasks);
QFuture<host::Result<QString>> writeRunFile(host::FileService &files, const QString &projectFolder,
    const model::FlowRun &run, const RunFileContext &context, const QList<model::Task> &topLevelTasks);

} // namespace tw::vault
