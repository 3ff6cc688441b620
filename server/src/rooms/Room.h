#pragma once

#include "storage/RoomStore.h"

#include "ycrdt/Awareness.h"
#include "ycrdt/Doc.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tw::server {

// One participant's connection as a room sees it.
struct RoomMember {
    std::string userId;
    bool readOnly = false; // viewers follow the document but their edits are dropped
    std::set<uint64_t> awarenessClients; // presence states this connection announced
};

// One open document room: the server's own copy of the document, the presence of everyone in it
// and its members. It speaks the sync and awareness protocols and never touches a socket: handling
// a message yields the new updates (to log, then relay) and the answers to send to whom, and the
// caller appends before it sends, so nothing leaves the server that a crash could lose.
class Room {
public:
    // One message to one member; a message relayed to many is shared, not copied.
    struct Send {
        RoomMember *to;
        std::shared_ptr<const ycrdt::Bytes> message;
    };
    struct Effects {
        // Updates new to the room, in order: the caller logs them, then relays them to the other
        // members (merged, when several arrive together).
        std::vector<ycrdt::Bytes> appends;
        std::vector<Send> sends;
    };

    // Rebuilds the document from its log; entries that do not decode are skipped.
    Room(std::string name, const std::vector<RoomStore::Entry> &log);
    Room(const Room &) = delete;
    Room &operator=(const Room &) = delete;

    const std::string &name() const { return m_name; }
    const std::vector<RoomMember *> &members() const { return m_members; }
    const ycrdt::Doc &doc() const { return m_doc; }
    const ycrdt::Awareness &awareness() const { return m_awareness; }

    // The log's bookkeeping: the last sequence number written and the entries since the last
    // compaction.
    std::int64_t lastSeq = 0;
    std::int64_t logEntries = 0;

    // Adds a member and greets it: the server's state vector (so the client sends what the room
    // lacks) and the presence of everyone already here.
    void join(RoomMember &member, Effects &out);
    // Removes a member, its presence states, and tells the others.
    void leave(RoomMember &member, Effects &out);
    // Handles one whole message from `from`. Throws ycrdt::DecodeError for a malformed message,
    // with the document and presence unchanged; unknown kinds are ignored.
    void receive(RoomMember &from, const ycrdt::Bytes &message, Effects &out);

    // The whole document as one update, for compaction.
    ycrdt::Bytes snapshot() const { return m_doc.encodeStateAsUpdate(); }

private:
    std::string m_name;
    ycrdt::Doc m_doc;
    ycrdt::Awareness m_awareness;
    std::vector<RoomMember *> m_members;
    std::vector<ycrdt::Bytes> m_captured; // updates the document emitted while handling a message
    bool m_capturing = false;
    bool m_awarenessTouched = false; // the last awareness message changed or renewed a state
};

} // namespace tw::server
