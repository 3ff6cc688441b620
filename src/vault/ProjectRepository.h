#pragma once

#include "model/records/Project.h"
#include "vault/IndexRepository.h"

namespace tw::vault {

// Projects in the index, oldest first. A project is personal exactly when its workspace id is
// "personal" (scope has no column). The legacy single `area_id` column is read as a fallback
// for an empty `area_ids` list and never written.
class ProjectRepository : public IndexRepository {
public:
    using IndexRepository::IndexRepository;

    QFuture<host::Result<QList<model::Project>>> loadAll() const;
    QFuture<host::Status> upsert(const model::Project &project) const;
    QFuture<host::Status> remove(const QString &projectId) const;

    static host::Result<model::Project> fromRow(const host::SqlCursor &row);
};

} // namespace tw::vault
