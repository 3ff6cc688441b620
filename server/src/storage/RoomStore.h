#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tw::server {

// Each collaboration room's document as a log of Yjs updates in arrival order. The room server
// appends what it is about to relay, and now and then replaces a run of entries by one merged
// update, so loading a room reads a handful of rows however long it has been edited.
class RoomStore {
public:
    virtual ~RoomStore() = default;

    struct Entry {
        std::int64_t seq = 0;
        std::string update; // Yjs update, format v1
    };
    struct Append {
        std::string room;
        std::int64_t seq = 0;
        std::string update;
    };

    // The room's entries by sequence number.
    virtual std::vector<Entry> roomLog(const std::string &room) = 0;
    // Appends all entries in one transaction: on return they survive a crash of the process.
    virtual void appendRoomUpdates(const std::vector<Append> &entries) = 0;
    // Replaces the entries up to `upToSeq` by `merged`, kept under that sequence number.
    virtual void compactRoom(const std::string &room, std::int64_t upToSeq, const std::string &merged) = 0;
};

} // namespace tw::server
