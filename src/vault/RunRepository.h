#pragma once

#include "model/records/FlowRun.h"
#include "vault/IndexRepository.h"

namespace tw::vault {

// Flow runs in the index, oldest first. A run never changes its template or project: an upsert
// of an existing run leaves those two columns as they were.
class RunRepository : public IndexRepository {
public:
    using IndexRepository::IndexRepository;

    QFuture<host::Result<QList<model::FlowRun>>> loadAll() const;
    QFuture<host::Status> upsert(const model::FlowRun &run) const;
    QFuture<host::Status> remove(const QString &runId) const;
    QFuture<host::Status> deleteForProject(const QString &projectId) const;

    static host::Result<model::FlowRun> fromRow(const host::SqlCursor &row);
};

} // namespace tw::vault
