#pragma once

#include "model/records/Clock.h"
#include "model/records/Task.h"
#include "model/stores/AgentHooks.h"
#include "model/stores/RecordChanges.h"
#include "model/stores/StoreBase.h"

#include <QHash>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tw::stores {

class AgentStore;
class IndexWriter;
class RunStore;
class VaultWriter;

// What dispatchTask assigns.
struct TaskDispatch {
    QString taskId;
    QString assigneeId;
    model::AssigneeKind assigneeType;
    std::optional<QString> skillId;
};

// The tasks, and the status engine that runs on every task update: the review gate, releasing
// waiting tasks, finishing runs and waking the runs that waited for them. Tasks are kept in one
// list (store order) with lookups by id and by run, so an update touches only its own run.
class TaskStore : public StoreBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the stores")
public:
    TaskStore(IndexWriter &index, VaultWriter &files, RunStore &runs, AgentStore &agents,
        const model::Clock &clock, QObject *parent = nullptr);

    const QList<model::Task> &tasks() const { return m_tasks; }
    const model::Task *findById(const QString &id) const;

    // Installs the agent subsystems' hooks; nullptr restores the default that does nothing.
    // The hooks object must outlive the store or be replaced first.
    void setAgentHooks(AgentHooks *hooks);

    void setTasks(const QList<model::Task> &tasks); // state only
    // Appends; upserts the index, writes the task file and, for a task of a run, the run file.
    void addTask(const model::Task &task);
    // addTask for a task a person creates: one created in progress with an agent assignee goes
    // to its agent at once (marked busy, dispatched, pollers resumed), exactly once.
    void createTask(const model::Task &task);
    // Merges a change read from the task's file (which carries its own updatedAt); index only.
    void patchFromDisk(const QString &id, const TaskChanges &changes);
    // Removes a task whose file was deleted; index delete.
    void deleteTask(const QString &id);
    // Memory only (the project removal cascade deletes the rows itself).
    void deleteTasksForRuns(const QStringList &runIds);

    // The status engine: merges `changes` into the task and carries out what follows from
    // them (see the steps in the implementation). Unknown ids change nothing.
    void updateTask(const QString &id, const TaskChanges &changes);

    // Assigns the task, puts it in progress and saves it; an agent task is then marked busy
    // and handed to dispatch.
    void dispatchTask(const TaskDispatch &dispatch);
    void ensureAgentTaskDispatched(const QString &taskId);
    void resumeInFlightAgentTasks();

    // The run's top-level tasks (no parent) by `order`, ties in store order.
    QList<model::Task> getTasksForRun(const QString &runId) const;
    // The subtasks of `taskId` by `order`.
    QList<model::Task> getSubtasks(const QString &taskId) const;

    // Records the path of the task's file, as written, without touching updatedAt.
    void setFilePath(const QString &id, const QString &filePath);

signals:
    void tasksReset();
    void taskAdded(const QString &id);
    void taskChanged(const QString &id, tw::stores::TaskFields fields);
    void taskRemoved(const QString &id);

private:
    void notifyTaskChanged(const QString &id, TaskFields fields);
    void releaseHeldChanges() override;
    qsizetype positionOf(const QString &id) const { return m_positions.value(id, -1); }
    QList<const model::Task *> topLevelTasksOf(const QString &runId) const;
    // Marks the task's agent busy with it: agent store, then the simulated activity.
    void markAgentBusy(const model::Task &task);
    void reindex();
    void indexAppended(qsizetype position);
    // Brings the lookups in line after the tasks of `runIds` left the list, given each old
    // position's new one (-1 for a removed task): integers only, no id is hashed again.
    void reindexAfterRemoval(const QStringList &runIds, const QList<qsizetype> &newPositions);

    IndexWriter &m_index;
    VaultWriter &m_files;
    RunStore &m_runs;
    AgentStore &m_agents;
    const model::Clock &m_clock;
    HeldChanges<TaskFields> m_held;
    AgentHooks m_noHooks;
    AgentHooks *m_hooks = &m_noHooks;

    QList<model::Task> m_tasks;
    QHash<QString, qsizetype> m_positions; // id -> position in m_tasks (first of duplicates)
    QHash<QString, QList<qsizetype>> m_byRun; // workflowRunId -> positions, in store order
    bool m_duplicateIds = false; // some id is held by two tasks (a hand-edited file)
};

} // namespace tw::stores
