#pragma once

#include "model/records/Area.h"
#include "vault/IndexRepository.h"

namespace tw::vault {

// Areas in the index: default areas first, then by name in SQLite's binary collation (capitals
// before lower case).
class AreaRepository : public IndexRepository {
public:
    using IndexRepository::IndexRepository;

    QFuture<host::Result<QList<model::Area>>> loadAll() const;
    QFuture<host::Result<QList<model::Area>>> loadForWorkspace(const QString &workspaceId) const;
    // Inserts the area or updates its name, description, colour, members and default flag;
    // `writtenAt` is the row's update time (and its creation time when new).
    QFuture<host::Status> upsert(const model::Area &area, const QString &writtenAt) const;
    QFuture<host::Status> remove(const QString &areaId) const;

    static host::Result<model::Area> fromRow(const host::SqlCursor &row);
};

} // namespace tw::vault
