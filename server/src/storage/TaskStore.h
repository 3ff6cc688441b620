#pragma once

#include "storage/Records.h"

#include <optional>
#include <string>
#include <vector>

namespace tw::server {

// Agent tasks and their life: queued -> running -> completed | failed, or cancelled from
// queued or running. Every change of state is one conditional UPDATE, so a late or repeated
// step (a run that ends after a cancel, a second run after a restart) cannot overwrite what
// another already decided: a result is written once.
class TaskStore {
public:
    virtual ~TaskStore() = default;

    virtual void insertTask(const TaskRecord &task) = 0;
    // Several at once, in one transaction (one sync to disk for a burst of creations).
    virtual void insertTasks(const std::vector<TaskRecord> &tasks) = 0;
    // A task of `userId`; another user's task is not found.
    virtual std::optional<TaskRecord> taskOf(const std::string &userId, const std::string &taskId) = 0;
    // Any user's task, for the runner.
    virtual std::optional<TaskRecord> task(const std::string &taskId) = 0;
    // The user's newest 500 tasks, newest first; with `undeliveredOnly` the finished ones not
    // yet acknowledged.
    virtual std::vector<TaskRecord> tasksOf(const std::string &userId, bool undeliveredOnly) = 0;

    // The oldest queued task of a user with fewer than `perUserLimit` running tasks.
    virtual std::optional<TaskRecord> nextQueued(int perUserLimit) = 0;
    virtual int runningCount(const std::string &userId) = 0;

    // queued -> running, counting the run. False when the task was not queued.
    virtual bool startRun(const std::string &taskId, std::int64_t now) = 0;
    // running -> completed with `result`. False when the task was not running (cancelled,
    // or finished by an earlier run).
    virtual bool completeRun(const std::string &taskId, const std::string &result, std::int64_t now) = 0;
    // running -> failed with `message`. False when the task was not running.
    virtual bool failRun(const std::string &taskId, const std::string &message, std::int64_t now) = 0;
    // Several ends of runs in one transaction: each a completeRun (with `result`) or a failRun
    // (with `failure`), under the same conditions.
    struct RunEnd {
        std::string taskId;
        std::optional<std::string> result;
        std::string failure;
    };
    virtual void endRuns(const std::vector<RunEnd> &ends, std::int64_t now) = 0;
    // queued -> failed, for a task that cannot start (its key is gone, it ran too often).
    virtual bool failQueued(const std::string &taskId, const std::string &message, std::int64_t now) = 0;
    // queued or running -> cancelled. False when the task had already finished.
    virtual bool cancel(const std::string &userId, const std::string &taskId, std::int64_t now) = 0;
    // Marks a finished task's result delivered. False when the task has not finished.
    virtual bool acknowledge(const std::string &userId, const std::string &taskId, std::int64_t now) = 0;

    // After a stop: every running task is queued again. Returns how many.
    virtual int requeueInterrupted() = 0;
    // Deletes tasks acknowledged before `cutoff`. Returns how many.
    virtual int pruneAcknowledged(std::int64_t cutoff) = 0;
};

} // namespace tw::server
