#pragma once

#include "model/records/FlowRun.h"
#include "model/records/FlowTemplate.h"
#include "model/records/Project.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tw::flows {

// The rules of flows that need no store: importing steps, choosing templates, names and areas
// for a new run, and the words a run card shows. Everything here is pure and table-tested.

// The steps sorted by `order`, ties kept in list order.
QList<model::TemplateTask> sortedSteps(const QList<model::TemplateTask> &steps);

// Copies of `source`'s steps to append after `current`: ids "ttask-{ms}-{i}", orders continuing
// the current count, their own dependencies mapped to the new ids (unmatched ones dropped) and,
// for a start step (no dependencies), every current end step (one no current step waits for).
QList<model::TemplateTask> importedSteps(
    const QList<model::TemplateTask> &current, const QList<model::TemplateTask> &source, qint64 ms);

// The templates a project may start: its workspace's, else the active workspace's, else all;
// for a personal project the active workspace's, else all. Store order.
QList<model::FlowTemplate> candidateTemplates(const model::Project *project, const QString &activeWorkspaceId,
    const QList<model::FlowTemplate> &templates);

// "{project} - {template}", or the template's name alone without a project.
QString runNameFor(const model::Project *project, const model::FlowTemplate &flowTemplate);
// The project's only area when it has exactly one.
std::optional<QString> projectDefaultArea(const model::Project *project);
// The template's default area when the project has it, else the project's only area.
std::optional<QString> runAreaFor(const model::Project *project, const model::FlowTemplate &flowTemplate);

// For each upstream template in list order, the project's run of it with the greatest
// createdAt; templates without a run in the project, and the template itself, are skipped.
QStringList upstreamRunIds(const model::FlowTemplate &flowTemplate, const QList<model::FlowRun> &projectRuns);

// The dependencies of the task made from sorted step `index`: explicit ones mapped to the new
// task ids (unknown ids kept), or the previous step's task (the implicit chain).
QStringList taskDependencies(
    const QList<model::TemplateTask> &sorted, qsizetype index, const QStringList &newTaskIds);

// Run card figures: rounded percent of `completed` over `total` (0 without tasks).
int progressPercent(int completed, int total);
// "Waiting on A, B +1 more", or "Waiting on 3 flows" when no upstream name is known.
QString waitingText(const QStringList &upstreamNames, int upstreamCount);
// "{n} {word}" with "s" appended when n is not 1.
QString countText(qsizetype n, const QString &word);

// What is wrong with a template's dependencies, in words for the user: a step waiting for
// itself, for a step that does not exist, steps waiting for each other, an upstream list naming
// the template itself. Empty when a run of it can finish.
QStringList templateProblems(const model::FlowTemplate &flowTemplate);

// Turns free tag text into a tag: trimmed, lower case, white-space runs as "-".
QString normaliseTag(const QString &text);

} // namespace tw::flows
