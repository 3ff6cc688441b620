/*
 * Declares the SQLite-backed task store. It overrides every TaskStore method and keeps nothing but
 * a reference to the shared database, so all task state lives in the tasks table.
 */
#pragma once

#include "storage/TaskStore.h"

namespace tw::server {

class SqliteDatabase;

// TaskStore in the server's SQLite database.
class SqliteTaskStore final : public TaskStore {
public:
    // Holds the database by reference; the database must outlive this store.
    explicit SqliteTaskStore(SqliteDatabase &db)
        : m_db(db)
    {
    }

    void insertTask(const TaskRecord &task) override;
    void insertTasks(const std::vector<TaskRecord> &tasks) override;
    std::optional<TaskRecord> taskOf(const std::string &userId, const std::string &taskId) override;
    std::optional<TaskRecord> task(const std::string &taskId) override;
    std::vector<TaskRecord> tasksOf(const std::string &userId, bool undeliveredOnly) override;
    std::optional<TaskRecord> nextQueued(int perUserLimit) override;
    int runningCount(const std::string &userId) override;
    bool startRun(const std::string &taskId, std::int64_t now) override;
    bool completeRun(const std::string &taskId, const std::string &result, std::int64_t now) override;
    bool failRun(const std::string &taskId, const std::string &message, std::int64_t now) override;
    void endRuns(const std::vector<RunEnd> &ends, std::int64_t now) override;
    bool failQueued(const std::string &taskId, const std::string &message, std::int64_t now) override;
    bool cancel(const std::string &userId, const std::string &taskId, std::int64_t now) override;
    bool acknowledge(const std::string &userId, const std::string &taskId, std::int64_t now) override;
    int requeueInterrupted() override;
    int pruneAcknowledged(std::int64_t cutoff) override;

private:
    // Not owned; the other stores can use the same database object.
    SqliteDatabase &m_db;
};

} // namespace tw::server
