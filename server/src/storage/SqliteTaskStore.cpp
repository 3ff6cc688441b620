/*
 * Maps the task store onto SQL over one shared SqliteDatabase. Reads go through the kTaskSelect
 * column list and readTask. Each state change is one UPDATE whose WHERE names the state it leaves,
 * and changes() == 1 tells the caller whether the move happened. The batch methods wrap the
 * single-row ones in m_db.transaction so a batch commits once.
 */
#include "SqliteTaskStore.h"

#include "storage/SqliteRows.h"

namespace tw::server {

using namespace rows;

namespace {

// Column order here is the order readTask reads by index; the trailing space lets each query
// append its WHERE directly.
constexpr const char *kTaskSelect
    = "SELECT id, user_id, agent_id, task_type, title, input, key_id, status, runs, result, error_message, "
      "created_at, started_at, completed_at, acknowledged_at FROM tasks ";

// result, error_message and the three later timestamps are read as optional because they stay NULL
// until the task reaches that stage; runs is narrowed to int.
TaskRecord readTask(const Statement &st)
{
    TaskRecord task;
    task.id = st.text(0);
    task.userId = st.text(1);
    task.agentId = st.text(2);
    task.taskType = st.text(3);
    task.title = st.text(4);
    task.input = st.text(5);
    task.keyId = st.text(6);
    task.status = st.text(7);
    task.runs = int(st.integer(8));
    task.result = st.optionalText(9);
    task.errorMessage = st.optionalText(10);
    task.createdAt = st.integer(11);
    task.startedAt = st.optionalInteger(12);
    task.completedAt = st.optionalInteger(13);
    task.acknowledgedAt = st.optionalInteger(14);
    return task;
}

} // namespace

void SqliteTaskStore::insertTask(const TaskRecord &task)
{
    // Only creation columns are bound; runs, result and the later timestamps get what the table
    // gives columns left out of an INSERT.
    auto &st
        = m_db.prepare("INSERT INTO tasks (id, user_id, agent_id, task_type, title, input, key_id, status, "
                       "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    st.bind(1, task.id).bind(2, task.userId).bind(3, task.agentId).bind(4, task.taskType).bind(5, task.title);
    st.bind(6, task.input).bind(7, task.keyId).bind(8, task.status).bind(9, task.createdAt).run();
}

void SqliteTaskStore::insertTasks(const std::vector<TaskRecord> &tasks)
{
    // One transaction for the whole vector, so N tasks cost one commit instead of N.
    m_db.transaction([&] {
        for (const TaskRecord &task : tasks)
            insertTask(task);
    });
}

std::optional<TaskRecord> SqliteTaskStore::taskOf(const std::string &userId, const std::string &taskId)
{
    // Matching user_id makes another user's task id look the same as an unknown one.
    auto &st = m_db.prepare(std::string(kTaskSelect) + "WHERE id = ? AND user_id = ?");
    st.bind(1, taskId).bind(2, userId);
    return one<TaskRecord>(st, readTask);
}

std::optional<TaskRecord> SqliteTaskStore::task(const std::string &taskId)
{
    auto &st = m_db.prepare(std::string(kTaskSelect) + "WHERE id = ?");
    st.bind(1, taskId);
    return one<TaskRecord>(st, readTask);
}

std::vector<TaskRecord> SqliteTaskStore::tasksOf(const std::string &userId, bool undeliveredOnly)
{
    // id breaks ties between equal created_at values so the order stays stable between calls.
    auto &st = m_db.prepare(std::string(kTaskSelect)
        + (undeliveredOnly ? "WHERE user_id = ? AND status IN ('completed', 'failed', 'cancelled') "
                             "AND acknowledged_at IS NULL ORDER BY created_at DESC, id LIMIT 500"
                           : "WHERE user_id = ? ORDER BY created_at DESC, id LIMIT 500"));
    st.bind(1, userId);
    std::vector<TaskRecord> rows;
    while (st.step())
        rows.push_back(readTask(st));
    return rows;
}

std::optional<TaskRecord> SqliteTaskStore::nextQueued(int perUserLimit)
{
    // The subquery lists users already at the limit, and their queued tasks are skipped; rowid
    // orders equal created_at values by insertion. Example: with perUserLimit 2, a user with two
    // running tasks is passed over and one with a single running task is eligible. A user with no
    // running task never forms a group, so their tasks stay eligible even at limit 0.
    auto &st = m_db.prepare(std::string(kTaskSelect)
        + "WHERE status = 'queued' AND user_id NOT IN (SELECT user_id FROM tasks WHERE status = 'running' "
          "GROUP BY user_id HAVING COUNT(*) >= ?) ORDER BY created_at, rowid LIMIT 1");
    st.bind(1, std::int64_t(perUserLimit));
    return one<TaskRecord>(st, readTask);
}

int SqliteTaskStore::runningCount(const std::string &userId)
{
    auto &st = m_db.prepare("SELECT COUNT(*) FROM tasks WHERE status = 'running' AND user_id = ?");
    st.bind(1, userId);
    // The reset readies the prepared statement for its next use, since no helper does it here.
    const int count = st.step() ? int(st.integer(0)) : 0;
    st.reset();
    return count;
}

bool SqliteTaskStore::startRun(const std::string &taskId, std::int64_t now)
{
    // The one write that need not reach the disk before the event loop moves on: a start lost
    // to a power cut leaves the task queued, which is what a restart makes of a running task
    // anyway. Skipping its fsync halves the syncs per task on the event-loop thread; the next
    // full commit (the result) syncs it along.
    m_db.exec("PRAGMA synchronous = NORMAL");
    try {
        m_db.prepare("UPDATE tasks SET status = 'running', runs = runs + 1, started_at = ? "
                     "WHERE id = ? AND status = 'queued'")
            .bind(1, now)
            .bind(2, taskId)
            .run();
    } catch (...) {
        m_db.exec("PRAGMA synchronous = FULL");
        throw;
    }
    // Read right after the UPDATE so it counts that statement's rows: 0 when the task was no
    // longer queued.
    const bool started = m_db.changes() == 1;
    m_db.exec("PRAGMA synchronous = FULL");
    return started;
}

bool SqliteTaskStore::completeRun(const std::string &taskId, const std::string &result, std::int64_t now)
{
    // result IS NULL adds to the status test so a stored result is never replaced.
    m_db.prepare("UPDATE tasks SET status = 'completed', result = ?, completed_at = ? "
                 "WHERE id = ? AND status = 'running' AND result IS NULL")
        .bind(1, result)
        .bind(2, now)
        .bind(3, taskId)
        .run();
    return m_db.changes() == 1;
}

bool SqliteTaskStore::failRun(const std::string &taskId, const std::string &message, std::int64_t now)
{
    m_db.prepare("UPDATE tasks SET status = 'failed', error_message = ?, completed_at = ? "
                 "WHERE id = ? AND status = 'running'")
        .bind(1, message)
        .bind(2, now)
        .bind(3, taskId)
        .run();
    return m_db.changes() == 1;
}

void SqliteTaskStore::endRuns(const std::vector<RunEnd> &ends, std::int64_t now)
{
    m_db.transaction([&] {
        for (const RunEnd &end : ends) {
            // The returned booleans are dropped, so an end for a task no longer running is skipped
            // silently.
            if (end.result)
                completeRun(end.taskId, *end.result, now);
            else
                failRun(end.taskId, end.failure, now);
        }
    });
}

bool SqliteTaskStore::failQueued(const std::string &taskId, const std::string &message, std::int64_t now)
{
    m_db.prepare("UPDATE tasks SET status = 'failed', error_message = ?, completed_at = ? "
                 "WHERE id = ? AND status = 'queued'")
        .bind(1, message)
        .bind(2, now)
        .bind(3, taskId)
        .run();
    return m_db.changes() == 1;
}

bool SqliteTaskStore::cancel(const std::string &userId, const std::string &taskId, std::int64_t now)
{
    // An unknown id, another user's task and a finished task all give false.
    m_db.prepare("UPDATE tasks SET status = 'cancelled', completed_at = ? "
                 "WHERE id = ? AND user_id = ? AND status IN ('queued', 'running')")
        .bind(1, now)
        .bind(2, taskId)
        .bind(3, userId)
        .run();
    return m_db.changes() == 1;
}

bool SqliteTaskStore::acknowledge(const std::string &userId, const std::string &taskId, std::int64_t now)
{
    // A second acknowledgement keeps the first time.
    m_db.prepare("UPDATE tasks SET acknowledged_at = COALESCE(acknowledged_at, ?) "
                 "WHERE id = ? AND user_id = ? AND status IN ('completed', 'failed', 'cancelled')")
        .bind(1, now)
        .bind(2, taskId)
        .bind(3, userId)
        .run();
    // A repeated acknowledgement still matches the row, so it also returns true.
    return m_db.changes() == 1;
}

int SqliteTaskStore::requeueInterrupted()
{
    // runs and started_at keep their values, so the next startRun adds to the existing run count.
    m_db.prepare("UPDATE tasks SET status = 'queued' WHERE status = 'running'").run();
    return int(m_db.changes());
}

int SqliteTaskStore::pruneAcknowledged(std::int64_t cutoff)
{
    // Strict comparison: with cutoff 1000, a task acknowledged at 999 goes and one at 1000 stays;
    // unacknowledged tasks are never deleted.
    m_db.prepare("DELETE FROM tasks WHERE acknowledged_at IS NOT NULL AND acknowledged_at < ?")
        .bind(1, cutoff)
        .run();
    return int(m_db.changes());
}

} // namespace tw::server
