#pragma once

#include <cstdint>
#include <map>

namespace ycrdt {

// A struct's identity: the client that made it and its position in that client's sequence of changes.
struct ID {
    uint64_t client = 0;
    uint64_t clock = 0;
    friend bool operator==(const ID &a, const ID &b) = default;
};

// For each client, the next clock expected from it (all clocks below it are known).
using StateVector = std::map<uint64_t, uint64_t>;

} // namespace ycrdt
