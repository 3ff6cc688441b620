#pragma once

#include "model/records/Task.h"
#include "vault/IndexRepository.h"

#include <QStringList>

namespace tw::vault {

// Tasks in the index, by sort order. An upsert rewrites every column but the id and creation
// time, so a task moved to another run keeps its new run. `serverTaskId` is never stored.
class TaskRepository : public IndexRepository {
public:
    using IndexRepository::IndexRepository;

    QFuture<host::Result<QList<model::Task>>> loadAll() const;
    QFuture<host::Status> upsert(const model::Task &task) const;
    QFuture<host::Status> remove(const QString &taskId) const;
    // Deletes the tasks of every listed run, in one statement however many there are; an empty
    // list issues no statement.
    QFuture<host::Status> deleteForRuns(const QStringList &runIds) const;

    static host::Result<model::Task> fromRow(const host::SqlCursor &row);
};

} // namespace tw::vault
