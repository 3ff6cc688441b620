/*
 * Declares the SQLite RoomStore, bound to the connection it is given.
 */
#pragma once

#include "storage/RoomStore.h"

namespace tw::server {

class SqliteDatabase;

// RoomStore in the server's SQLite database (table room_updates).
class SqliteRoomStore final : public RoomStore {
public:
    explicit SqliteRoomStore(SqliteDatabase &db)
        : m_db(db)
    {
    }

    std::vector<Entry> roomLog(const std::string &room) override;
    void appendRoomUpdates(const std::vector<Append> &entries) override;
    void compactRoom(const std::string &room, std::int64_t upToSeq, const std::string &merged) override;

private:
    // SqliteStorage passes its separate room connection here, which commits with synchronous
    // NORMAL.
    SqliteDatabase &m_db;
};

} // namespace tw::server
