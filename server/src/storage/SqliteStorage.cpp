/*
 * Migrates the main connection, then opens the room one; NORMAL follows open, which sets FULL.
 */
#include "SqliteStorage.h"

#include "storage/Migrations.h"

namespace tw::server {

SqliteStorage::SqliteStorage(const std::string &path)
{
    m_db.open(path);
    Migrations::apply(m_db);
    m_roomDb.open(path);
    m_roomDb.exec("PRAGMA synchronous = NORMAL");
}

} // namespace tw::server
