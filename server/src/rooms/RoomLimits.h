#pragma once

#include <chrono>
#include <cstddef>

namespace tw::server {

// What keeps one client from hurting the others in the room server. The time-outs and the
// connection cap come from the HTTP front's settings (HttpLimits), so one set of flags governs
// both listeners; the rest are the rooms' own (see server/README.md).
struct RoomLimits {
    // A message whole, a batch's declared size included; larger is refused and the socket closed.
    std::size_t maxMessageBytes = 64 * 1024 * 1024;
    // Bytes of unfinished batches held across all connections; the connection whose batch would
    // pass it is closed. Twice the largest message, so one may always arrive whole.
    std::size_t maxBufferedBytes = 128 * 1024 * 1024;
    // Open room connections of one account, all rooms together.
    int connectionsPerUser = 32;
    // Rooms held in memory at once; a join that would load one more is refused.
    int maxRooms = 10000;
    // Open room connections at most, all accounts together.
    int maxConnections = 10000;
    // From the TCP connection to the end of the WebSocket handshake.
    std::chrono::milliseconds handshakeTimeout { 30000 };
    // A connection that sends nothing for this long is closed; live clients renew their presence
    // every 15 s.
    std::chrono::milliseconds silenceTimeout { 60000 };
    // Log entries of a room after which they are merged into one.
    int compactAfterEntries = 500;
    // Shortest time between two relays. A quiet room relays each update at once; a busy one
    // gathers what arrives within this gap into one logged transaction and one merged frame per
    // member, so the sockets written per second stay bounded however fast the room types.
    std::chrono::milliseconds minRelayGap { 2 };
};

} // namespace tw::server
