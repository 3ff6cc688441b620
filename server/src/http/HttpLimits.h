#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace tw::server {

// How long the front waits for a client and how much it holds for one. The defaults suit a
// browser and a slow mobile link alike: a header arrives in one or two packets, a body may take
// a while but never stays silent for long. Settings on the command line (see server/README.md).
struct HttpLimits {
    using Seconds = std::chrono::seconds;

    // From the first byte of a request to the end of its header.
    Seconds headerTimeout { 30 };
    // The longest silence while a body arrives.
    Seconds bodyTimeout { 30 };
    // A connection waiting for its next request (or its first) is closed after this.
    Seconds idleTimeout { 60 };
    // An answer the client does not read within this is dropped with its connection.
    Seconds writeTimeout { 30 };
    // Open connections at most; 0 picks one below the descriptor limit (see maxConnectionsFor).
    int maxConnections = 0;
    // The request line and headers together.
    std::size_t maxHeaderBytes = 64 * 1024;
    // Bytes of unfinished requests held across all connections.
    std::size_t maxBufferedBytes = 32 * 1024 * 1024;

    // Descriptors kept back from connections for the database, the signal pipe, event loops
    // and calls to providers.
    static constexpr int kReservedDescriptors = 64;
    static constexpr int kDefaultMaxConnections = 10000;

    // The cap for a process allowed `descriptorLimit` open files: the configured cap (or the
    // default) but never above the limit less the reserve.
    int maxConnectionsFor(long descriptorLimit) const
    {
        const long room = std::max(16L, descriptorLimit - kReservedDescriptors);
        const long wanted = maxConnections > 0 ? maxConnections : kDefaultMaxConnections;
        return int(std::min(wanted, room));
    }
};

} // namespace tw::server
