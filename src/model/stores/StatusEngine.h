#pragma once

#include "model/records/FlowRun.h"
#include "model/records/Task.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tw::stores {

class AgentStore;

// The rules of the status engine that need no store: what a released task becomes, when a
// run is finished and when a paused run may wake. TaskStore::updateTask applies them in order.
namespace engine {

// The status a task gets when its dependencies are done: "in_progress" for an agent task
// whose agent's skill exists and has every required input filled in, else "pending".
model::TaskStatus releaseStatus(const model::Task &task, const AgentStore &agents);

// True for "backlog" and "pending": the statuses a release applies to.
bool isWaiting(const model::TaskStatus &status);

// True when every id in `dependsOn` names a completed task (vacuously true for none);
// `statusOf` gives a task's status, or none for an unknown id.
bool allCompleted(const QStringList &dependsOn,
    const std::function<std::optional<model::TaskStatus>(const QString &)> &statusOf);

// A run is finished when it has top-level tasks and each is "completed" or "cancelled".
bool runFinished(const QList<const model::Task *> &topLevelTasks);

// A paused run wakes when it depends on `finishedRunId` and every run it depends on is
// completed (the finished one counting as completed); `runStatusOf` gives a run's status, or
// nothing for an unknown id.
bool runWakes(const model::FlowRun &run, const QString &finishedRunId,
    const std::function<std::optional<model::FlowRunStatus>(const QString &)> &runStatusOf);

} // namespace engine
} // namespace tw::stores
