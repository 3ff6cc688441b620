/*
 * Stores room logs in room_updates as BLOB rows keyed by room and seq; appends and compactions
 * each run as one transaction.
 */
#include "SqliteRoomStore.h"

#include "storage/SqliteDatabase.h"

namespace tw::server {

std::vector<RoomStore::Entry> SqliteRoomStore::roomLog(const std::string &room)
{
    auto &st = m_db.prepare("SELECT seq, data FROM room_updates WHERE room = ? ORDER BY seq");
    st.bind(1, room);
    std::vector<Entry> entries;
    while (st.step())
        entries.push_back(Entry { st.integer(0), st.blob(1) });
    return entries;
}

void SqliteRoomStore::appendRoomUpdates(const std::vector<Append> &entries)
{
    // An empty batch returns without opening a transaction.
    if (entries.empty())
        return;
    m_db.transaction([&] {
        for (const Append &entry : entries) {
            // A seq already present breaks the primary key, throws, and rolls back the whole
            // batch.
            m_db.prepare("INSERT INTO room_updates (room, seq, data) VALUES (?, ?, ?)")
                .bind(1, entry.room)
                .bind(2, entry.seq)
                .bindBlob(3, entry.update)
                .run();
        }
    });
}

void SqliteRoomStore::compactRoom(const std::string &room, std::int64_t upToSeq, const std::string &merged)
{
    m_db.transaction([&] {
        // Deleting first frees upToSeq for the merged row. Example: rows 1 to 10 compacted up to 7
        // leave 7 (merged), 8, 9 and 10.
        m_db.prepare("DELETE FROM room_updates WHERE room = ? AND seq <= ?")
            .bind(1, room)
            .bind(2, upToSeq)
            .run();
        m_db.prepare("INSERT INTO room_updates (room, seq, data) VALUES (?, ?, ?)")
            .bind(1, room)
            .bind(2, upToSeq)
            .bindBlob(3, merged)
            .run();
    });
}

} // namespace tw::server
