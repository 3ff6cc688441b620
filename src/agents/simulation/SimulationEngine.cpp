/*
 * Makes the demonstration run progress by itself. start() sets one timer per task. When the timer
 * fires, finishWork() writes the prepared output and either sends the task to review with a
 * notification or completes it and frees its agent. Completion leads to startFollowUps(), which
 * puts waiting dependents in progress and starts them in turn. Tasks sent to review are watched
 * through the task store's change signal, so a later step from Review to Completed also starts
 * their followers.
 */
#include "agents/simulation/SimulationEngine.h"

#include "agents/catalog/AgentAssignee.h"
#include "agents/simulation/SimulatedDocuments.h"
#include "model/stores/Stores.h"

namespace tw::agents {

SimulationEngine::SimulationEngine(stores::Stores &stores, Scheduler &scheduler, QObject *parent)
    : QObject(parent)
    , m_stores(stores)
    , m_scheduler(scheduler)
{
    connect(&m_stores.tasks(), &stores::TaskStore::taskChanged, this, &SimulationEngine::onTaskChanged);
}

void SimulationEngine::start(const QString &taskId)
{
    const model::Task *task = m_stores.tasks().findById(taskId);
    // m_scheduled makes repeated calls harmless. startFollowUps calls start() right after the
    // store's hooks may already have done so.
    if (!task || task->workflowRunId != simulatedRunId || m_scheduled.contains(taskId))
        return;
    m_scheduled.insert(taskId);
    m_scheduler.after(workingTimeMs, this, [this, taskId] {
        // The entry is removed before the work finishes, so the task could be scheduled again
        // later.
        m_scheduled.remove(taskId);
        finishWork(taskId);
    });
}

void SimulationEngine::finishWork(const QString &taskId)
{
    const model::Task *task = m_stores.tasks().findById(taskId);
    // If the task was deleted or left In progress during the wait, nothing is written and no
    // followers start.
    if (!task || task->status != model::TaskStatus::InProgress)
        return;
    stores::TaskChanges done;
    if (const auto output = simulatedOutput(taskId))
        done.output = *output;

    // The title is read before updateTask, so it comes from the task as it was before the change.
    if (task->requiresReview) {
        const QString title = task->title;
        done.status = model::TaskStatus::Review;
        m_stores.tasks().updateTask(taskId, done);
        model::Notification note;
        note.id = QStringLiteral("notif-%1").arg(m_stores.clock().nowMs());
        note.title = QStringLiteral("Review needed");
        note.body = QStringLiteral("\"%1\" is ready for your review.").arg(title);
        note.taskId = taskId;
        note.createdAt = m_stores.clock().nowIso();
        m_stores.notifications().addNotification(note);
        // true means the task was in review when last seen. Only a step from that state to
        // Completed counts as approval.
        m_reviewWatch.insert(taskId, true);
        return;
    }

    // The agent is read before updateTask. It is freed only on direct completion; a task in review
    // keeps its agent.
    const auto agent = assignedAgent(*task);
    done.status = model::TaskStatus::Completed;
    m_stores.tasks().updateTask(taskId, done);
    if (agent)
        m_stores.agents().clearAgentTask(*agent);
    startFollowUps(taskId);
}

void SimulationEngine::onTaskChanged(const QString &taskId, stores::TaskFields fields)
{
    const auto watched = m_reviewWatch.find(taskId);
    // Changes to other fields of a watched task are ignored.
    if (watched == m_reviewWatch.end() || !(fields & stores::TaskField::Status))
        return;
    const model::Task *task = m_stores.tasks().findById(taskId);
    if (!task) {
        m_reviewWatch.erase(watched);
        return;
    }
    // Example: Review→InProgress sets the flag to false. A later InProgress→Completed then starts
    // no followers, and the entry stays in the hash.
    const bool wasInReview = *watched;
    if (wasInReview && task->status == model::TaskStatus::Completed) {
        m_reviewWatch.erase(watched);
        startFollowUps(taskId);
        return;
    }
    *watched = task->status == model::TaskStatus::Review;
}

void SimulationEngine::startFollowUps(const QString &completedTaskId)
{
    // Followers are looked up when the delay ends, so they reflect the store as it is then.
    m_scheduler.after(followUpDelayMs, this, [this, completedTaskId] {
        // The ids are collected first. updateTask therefore never runs while the loop is still
        // iterating tasks().
        QStringList followers;
        for (const model::Task &t : m_stores.tasks().tasks())
            if (t.workflowRunId == simulatedRunId && t.status == model::TaskStatus::Pending
                && assignedAgent(t) && t.dependsOn.contains(completedTaskId))
                followers << t.id;
        // Putting a task in progress marks its agent busy and starts its simulated work (the
        // task store's hooks lead back to start()).
        for (const QString &id : std::as_const(followers)) {
            stores::TaskChanges begin;
            begin.status = model::TaskStatus::InProgress;
            m_stores.tasks().updateTask(id, begin);
            // Called directly as well. If the store's hooks already started the task, the
            // m_scheduled check makes this call do nothing.
            start(id);
        }
    });
}

} // namespace tw::agents
