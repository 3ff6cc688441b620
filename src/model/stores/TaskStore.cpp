/*
 * Keeps the task list in memory with two lookups, id to position and run id to positions, and
 * rebuilds or shifts them whenever the list changes shape. Each change updates the list first. It
 * then emits per-task signals, which are held while batching, and calls notifyChanged. After that
 * it upserts the index writer and writes files through the vault writer. updateTask is the main
 * path: it applies the review gate, releases dependants in the same run, may complete the run and
 * activate paused runs, calls itself for their ready tasks, and writes run files last. Agent work
 * goes through markAgentBusy and the installed hooks, which default to an object that does
 * nothing.
 */
#include "model/stores/TaskStore.h"

#include "model/records/Clock.h"
#include "model/stores/AgentStore.h"
#include "model/stores/IndexWriter.h"
#include "model/stores/RunStore.h"
#include "model/stores/StatusEngine.h"
#include "model/stores/VaultWriter.h"

#include <QSet>

#include <algorithm>

namespace tw::stores {

using namespace engine;

// The store holds references to all five collaborators, so each must outlive it.
TaskStore::TaskStore(IndexWriter &index, VaultWriter &files, RunStore &runs, AgentStore &agents,
    const model::Clock &clock, QObject *parent)
    : StoreBase(parent)
    , m_index(index)
    , m_files(files)
    , m_runs(runs)
    , m_agents(agents)
    , m_clock(clock)
{
}

const model::Task *TaskStore::findById(const QString &id) const
{
    const qsizetype i = positionOf(id);
    // The pointer points into m_tasks and stays valid only until the list is next appended to,
    // shrunk or replaced.
    return i < 0 ? nullptr : &m_tasks[i];
}

void TaskStore::setAgentHooks(AgentHooks *hooks)
{
    // Falling back to m_noHooks keeps m_hooks non-null, so no caller has to check it.
    m_hooks = hooks ? hooks : &m_noHooks;
}

void TaskStore::setTasks(const QList<model::Task> &tasks)
{
    m_tasks = tasks;
    // Both lookups are rebuilt from scratch; nothing is upserted or written, since the tasks came
    // from the stored state.
    reindex();
    emit tasksReset();
    notifyChanged();
}

void TaskStore::addTask(const model::Task &task)
{
    m_tasks.append(task);
    // Only the new position is indexed. A duplicate id leaves the earlier task in m_positions and
    // sets m_duplicateIds.
    indexAppended(m_tasks.size() - 1);
    emit taskAdded(task.id);
    notifyChanged();
    // Signals go out before the writes, so listeners see the task in memory before it is
    // persisted.
    m_index.upsertTask(task);
    m_files.persistTaskFile(task.id);
    if (!task.workflowRunId.isEmpty())
        m_files.persistRunFile(task.workflowRunId);
}

void TaskStore::createTask(const model::Task &task)
{
    addTask(task);
    // A task created in any other status, or without an agent, is only stored and saved.
    if (task.status != model::TaskStatus::InProgress || !task.isAgentTask())
        return;
    markAgentBusy(task);
    m_hooks->ensureAgentTaskDispatched(task.id);
    m_hooks->resumeInFlightAgentTasks();
}

void TaskStore::patchFromDisk(const QString &id, const TaskChanges &changes)
{
    const qsizetype i = positionOf(id);
    if (i < 0)
        return;
    // Kept because the change may move the task to another run, and m_byRun then needs a full
    // rebuild.
    const QString runBefore = m_tasks[i].workflowRunId;
    changes.applyTo(m_tasks[i]);
    // A copy, so the upsert below uses the patched task even if a slot reacting to the signals
    // changes the list.
    const model::Task saved = m_tasks[i];
    if (saved.workflowRunId != runBefore)
        reindex();
    notifyTaskChanged(id, changes.fields());
    notifyChanged();
    // No file write and no updatedAt stamp, because the change came from the task's own file.
    m_index.upsertTask(saved);
}

void TaskStore::deleteTask(const QString &id)
{
    // The index delete runs before the lookup, so an id that is no longer in memory is still
    // removed from the index.
    m_index.deleteTask(id);
    const qsizetype i = positionOf(id);
    if (i < 0)
        return;
    m_tasks.removeAt(i);
    // Removing one task shifts every later position down by one, so both lookups are rebuilt in
    // full.
    reindex();
    emit taskRemoved(id);
    notifyChanged();
}

void TaskStore::deleteTasksForRuns(const QStringList &runIds)
{
    // The run lookup names the doomed positions: no task's run id is hashed. A project of a
    // thousand tasks in a store of twenty thousand is removed in one pass over the list.
    QList<char> doomed(m_tasks.size(), 0);
    // Set once any listed run has at least one task; runs that are unknown or empty leave it
    // false, and the call then changes nothing.
    bool any = false;
    for (const QString &runId : runIds) {
        const auto found = m_byRun.constFind(runId);
        if (found == m_byRun.cend())
            continue;
        for (qsizetype position : *found)
            doomed[position] = 1;
        any = any || !found->isEmpty();
    }
    if (!any)
        return;
    QStringList removed;
    // Maps each old position to its new one. For example, tasks A B C D with B and C doomed give 0
    // -1 -1 1, with kept ending at 2.
    QList<qsizetype> newPositions(m_tasks.size(), -1);
    qsizetype kept = 0;
    // Survivors are compacted forward in place, so their relative order is preserved.
    for (qsizetype i = 0; i < m_tasks.size(); ++i) {
        if (doomed[i]) {
            removed.append(m_tasks[i].id);
            continue;
        }
        if (kept != i)
            m_tasks[kept] = std::move(m_tasks[i]);
        newPositions[i] = kept++;
    }
    // Drops the moved-from tail left after compaction.
    m_tasks.resize(kept);
    reindexAfterRemoval(runIds, newPositions);
    // Removal signals follow the rebuilt lookups, so a slot calling findById already sees the
    // removed tasks gone.
    for (const auto &id : removed)
        emit taskRemoved(id);
    notifyChanged();
}

void TaskStore::updateTask(const QString &id, const TaskChanges &changes)
{
    // 1. One time for everything this call changes; the task as it was.
    const QString now = m_clock.nowIso();
    // The time is read first, so every task this call stamps gets the same updatedAt; an unknown
    // id returns before anything changes.
    const qsizetype position = positionOf(id);
    if (position < 0)
        return;
    const model::Task &before = m_tasks[position];

    // 2. Review gate: an in-progress task that needs review goes to review, not to completed.
    TaskChanges effective = changes;
    // For example, a task in progress with requiresReview asked to become Completed becomes Review
    // instead, so the release step below does not run.
    if (changes.status == model::TaskStatus::Completed && before.status == model::TaskStatus::InProgress
        && before.requiresReview)
        effective.status = model::TaskStatus::Review;

    // 3. The merged task.
    model::Task updated = before;
    effective.applyTo(updated);
    updated.updatedAt = now;
    const QString runBefore = before.workflowRunId;
    // The run after the change; it differs from runBefore when the change moves the task to
    // another run.
    const QString runId = updated.workflowRunId;

    // 4. Completing a task releases the waiting tasks of its run whose dependencies are now all
    //    completed, and may finish the run.
    struct Release {
        qsizetype position;
        model::Task task;
    };
    QList<Release> released;
    std::optional<QString> finishedRunId;
    if (effective.status == model::TaskStatus::Completed) {
        // Answers for the task being updated from `updated`, because m_tasks is not committed yet;
        // unknown ids give nullopt.
        const auto statusOf = [&](const QString &taskId) -> std::optional<model::TaskStatus> {
            if (taskId == id)
                return updated.status;
            const qsizetype p = positionOf(taskId);
            return p < 0 ? std::nullopt : std::optional(m_tasks[p].status);
        };
        // A copy of the run's positions. An empty runId finds the tasks that have no run, since
        // indexAppended files them under the empty key.
        const QList<qsizetype> runPositions = m_byRun.value(runId);
        for (qsizetype p : runPositions) {
            const model::Task &t = m_tasks[p];
            if (p == position || !isWaiting(t.status) || !t.dependsOn.contains(id)
                || !allCompleted(t.dependsOn, statusOf))
                continue;
            model::Task r = t;
            // The status each released task moves to is chosen by releaseStatus from the task and
            // the agent store.
            r.status = releaseStatus(t, m_agents);
            r.updatedAt = now;
            released.append({ p, std::move(r) });
        }
        // Only a real run can finish; runless tasks may be released but finish nothing.
        if (!runId.isEmpty()) {
            QList<const model::Task *> topLevel;
            for (qsizetype p : runPositions) {
                // The run is judged on its tasks after this change: the updated task and any
                // released ones replace their stored versions.
                const model::Task *t = &m_tasks[p];
                if (p == position)
                    t = &updated;
                for (const auto &r : released)
                    if (r.position == p)
                        t = &r.task;
                if (!t->parentTaskId)
                    topLevel.append(t);
            }
            // A task moved into this run is still filed under its old run in m_byRun, so it is
            // added here by hand.
            if (position >= 0 && !runPositions.contains(position) && !updated.parentTaskId)
                topLevel.append(&updated); // a task moved into this run by this very change
            if (runFinished(topLevel))
                finishedRunId = runId;
        }
    }

    // 5. Commit, notify, and upsert every task this call changed.
    m_tasks[position] = updated;
    for (const auto &r : released)
        m_tasks[r.position] = r.task;
    // Positions do not change on an update, so the lookups need rebuilding only when the run id
    // moved.
    if (runBefore != runId)
        reindex();
    // Besides what was asked, the review gate may have changed the status.
    notifyTaskChanged(id, effective.fields() | TaskField::UpdatedAt);
    for (const auto &r : released)
        notifyTaskChanged(r.task.id, TaskField::Status | TaskField::UpdatedAt);
    notifyChanged();
    m_index.upsertTask(updated);
    for (const auto &r : released)
        m_index.upsertTask(r.task);

    // 6. Files of the changed tasks; a new output rewrites the run's summary document.
    m_files.persistTaskFile(id);
    for (const auto &r : released)
        m_files.persistTaskFile(r.task.id);
    // Tests the requested changes, not the effective ones; the review gate changes only the
    // status.
    if (changes.output && !runId.isEmpty())
        m_files.writeRunSummaryDoc(runId);

    // 7. Released agent tasks start working.
    for (const auto &r : released) {
        // Only released tasks whose new status is InProgress go to an agent.
        if (r.task.status != model::TaskStatus::InProgress)
            continue;
        markAgentBusy(r.task);
        m_hooks->ensureAgentTaskDispatched(r.task.id);
    }

    // 8. A task put in progress starts its agent's work.
    if (changes.status == model::TaskStatus::InProgress) {
        markAgentBusy(updated);
        m_hooks->ensureAgentTaskDispatched(id);
        m_hooks->resumeInFlightAgentTasks();
    }

    // 9. A new remote task gets its poller.
    if (changes.serverTaskId && changes.serverTaskId->has_value())
        m_hooks->resumeInFlightAgentTasks();

    // 10. A finished run completes and wakes the paused runs that waited only for completed runs;
    //     their ready tasks are released through updateTask.
    QStringList wokenRuns;
    if (finishedRunId) {
        const model::FlowRun *finished = m_runs.findById(*finishedRunId);
        // An already completed run is not updated again, but the paused runs are still checked.
        if (finished && finished->status != model::FlowRunStatus::Completed) {
            RunChanges complete;
            complete.status = model::FlowRunStatus::Completed;
            m_runs.updateRun(*finishedRunId, complete);
        }
        const auto runStatusOf = [&](const QString &rid) -> std::optional<model::FlowRunStatus> {
            const model::FlowRun *r = m_runs.findById(rid);
            return r ? std::optional(r->status) : std::nullopt;
        };
        for (const auto &run : m_runs.runs())
            if (runWakes(run, *finishedRunId, runStatusOf))
                wokenRuns.append(run.id);
        // Each woken run is made Active before its tasks are released.
        for (const auto &wokenId : std::as_const(wokenRuns)) {
            RunChanges activate;
            activate.status = model::FlowRunStatus::Active;
            m_runs.updateRun(wokenId, activate);
            // Ids are collected first, because the recursive updateTask below changes m_tasks and
            // may rebuild the lookups, which would invalidate the pointers from topLevelTasksOf.
            QStringList ready;
            const auto taskStatusOf = [&](const QString &taskId) -> std::optional<model::TaskStatus> {
                const model::Task *t = findById(taskId);
                return t ? std::optional(t->status) : std::nullopt;
            };
            for (const model::Task *t : topLevelTasksOf(wokenId))
                if (isWaiting(t->status) && allCompleted(t->dependsOn, taskStatusOf))
                    ready.append(t->id);
            for (const auto &taskId : std::as_const(ready)) {
                // Looked up again because an earlier recursive call may have changed or moved it.
                const model::Task *t = findById(taskId);
                if (!t)
                    continue;
                TaskChanges release;
                release.status = releaseStatus(*t, m_agents);
                // Each call runs the full engine, including its own signals, index upserts and
                // file writes, and may itself finish and wake further runs.
                updateTask(taskId, release);
            }
        }
    }

    // 11. Run files last, so each shows its run's status after all of the above. A woken run is
    //     rewritten too, even when none of its tasks was ready, so its file no longer says paused.
    QStringList runFiles;
    // When the run did not change, runBefore equals runId and the file is written once.
    for (const QString &rid : { runBefore, runId })
        if (!rid.isEmpty() && !runFiles.contains(rid))
            runFiles.append(rid);
    for (const auto &rid : std::as_const(wokenRuns))
        if (!runFiles.contains(rid))
            runFiles.append(rid);
    for (const auto &rid : std::as_const(runFiles))
        m_files.persistRunFile(rid);
}

void TaskStore::dispatchTask(const TaskDispatch &dispatch)
{
    const qsizetype i = positionOf(dispatch.taskId);
    if (i < 0)
        return;
    // The reference is used only until `saved` is copied; signals are emitted after that.
    model::Task &t = m_tasks[i];
    t.assigneeId = dispatch.assigneeId;
    t.assigneeType = dispatch.assigneeType;
    t.skillId = dispatch.skillId;
    t.status = model::TaskStatus::InProgress;
    t.updatedAt = m_clock.nowIso();
    const model::Task saved = t;
    notifyTaskChanged(saved.id,
        TaskField::AssigneeId | TaskField::AssigneeType | TaskField::SkillId | TaskField::Status
            | TaskField::UpdatedAt);
    notifyChanged();
    m_index.upsertTask(saved);
    m_files.persistTaskFile(saved.id);
    if (!saved.workflowRunId.isEmpty())
        m_files.persistRunFile(saved.workflowRunId);
    // A non-agent assignee gets the new status and files but no dispatch.
    if (saved.isAgentTask()) {
        markAgentBusy(saved);
        m_hooks->ensureAgentTaskDispatched(saved.id);
    }
}

void TaskStore::ensureAgentTaskDispatched(const QString &taskId)
{
    // Forwards to the installed hooks, or to the default that does nothing.
    m_hooks->ensureAgentTaskDispatched(taskId);
}

void TaskStore::resumeInFlightAgentTasks()
{
    m_hooks->resumeInFlightAgentTasks();
}

QList<model::Task> TaskStore::getTasksForRun(const QString &runId) const
{
    QList<model::Task> result;
    // Copies the tasks, so the result stays valid after the store changes.
    for (const model::Task *t : topLevelTasksOf(runId))
        result.append(*t);
    return result;
}

QList<const model::Task *> TaskStore::topLevelTasksOf(const QString &runId) const
{
    QList<const model::Task *> result;
    // constFind leaves m_byRun untouched for an unknown run, whereas operator[] would insert an
    // empty entry.
    const auto it = m_byRun.constFind(runId);
    if (it == m_byRun.cend())
        return result;
    for (qsizetype p : *it)
        if (!m_tasks[p].parentTaskId)
            result.append(&m_tasks[p]);
    // A stable sort keeps store order for tasks with equal `order`, because m_byRun lists
    // positions in store order.
    std::stable_sort(result.begin(), result.end(),
        [](const model::Task *a, const model::Task *b) { return a->order < b->order; });
    return result;
}

QList<model::Task> TaskStore::getSubtasks(const QString &taskId) const
{
    QList<model::Task> result;
    // There is no lookup by parent, so this scans every task.
    for (const auto &t : m_tasks)
        if (t.parentTaskId == taskId)
            result.append(t);
    std::stable_sort(result.begin(), result.end(),
        [](const model::Task &a, const model::Task &b) { return a.order < b.order; });
    return result;
}

void TaskStore::setFilePath(const QString &id, const QString &filePath)
{
    const qsizetype i = positionOf(id);
    // An unchanged path emits nothing.
    if (i < 0 || m_tasks[i].filePath == filePath)
        return;
    m_tasks[i].filePath = filePath;
    // Only memory and signals change here; the index and files are not touched.
    notifyTaskChanged(id, TaskField::FilePath);
    notifyChanged();
}

void TaskStore::notifyTaskChanged(const QString &id, TaskFields fields)
{
    // While batching, changes are held in m_held and emitted by releaseHeldChanges.
    if (isBatching())
        m_held.add(id, fields);
    else
        emit taskChanged(id, fields);
}

void TaskStore::releaseHeldChanges()
{
    m_held.release([this](const QString &id, TaskFields fields) {
        // Changes held for a task removed during the batch are dropped.
        if (positionOf(id) >= 0) // not removed since
            emit taskChanged(id, fields);
    });
}

void TaskStore::markAgentBusy(const model::Task &task)
{
    // An agent task without an assignee id marks no agent.
    if (!task.isAgentTask() || !task.assigneeId)
        return;
    m_agents.assignTaskToAgent(*task.assigneeId, task.id);
    m_hooks->startSimulation(*task.assigneeId, task.id);
}

void TaskStore::reindex()
{
    m_positions.clear();
    m_byRun.clear();
    // The flag is recomputed from scratch by the indexing loop below.
    m_duplicateIds = false;
    m_positions.reserve(m_tasks.size());
    for (qsizetype i = 0; i < m_tasks.size(); ++i)
        indexAppended(i);
}

void TaskStore::indexAppended(qsizetype position)
{
    const model::Task &t = m_tasks[position];
    // The first occurrence wins, so findById returns the earliest of duplicate ids.
    if (!m_positions.contains(t.id))
        m_positions.insert(t.id, position);
    else
        m_duplicateIds = true;
    // operator[] creates the run's entry on first use; tasks without a run share the empty key.
    m_byRun[t.workflowRunId].append(position);
}

void TaskStore::reindexAfterRemoval(const QStringList &runIds, const QList<qsizetype> &newPositions)
{
    // With an id held twice, the removed one may have been the first: find the survivor anew.
    if (m_duplicateIds) {
        // The cheap remapping below would drop the id when its first holder was removed, even
        // though a later holder survived.
        reindex();
        return;
    }
    // Each kept id moves to its new position, and each removed id is erased; with the map 0 -1 -1
    // 1, D at 3 moves to 1.
    for (auto it = m_positions.begin(); it != m_positions.end();) {
        const qsizetype moved = newPositions.at(it.value());
        if (moved < 0) {
            it = m_positions.erase(it);
        } else {
            it.value() = moved;
            ++it;
        }
    }
    // Every task of these runs was removed, so their entries are dropped whole.
    for (const QString &runId : runIds)
        m_byRun.remove(runId);
    // Remaining runs hold no removed position, so each entry maps to a valid new position and
    // keeps its order.
    for (QList<qsizetype> &positions : m_byRun) {
        for (qsizetype &position : positions)
            position = newPositions.at(position);
    }
}

} // namespace tw::stores
