#pragma once

#include "ycrdt/Content.h"
#include "ycrdt/DeleteSet.h"
#include "ycrdt/Id.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ycrdt {

// One struct as an update carries it, before it joins a document: an item (with its origins, parent and
// content), a GC (content that was collected) or a Skip (a gap in a merged update).
struct StructRef {
    enum class Kind : uint8_t { GC, Skip, Item };
    enum class Parent : uint8_t { None, Root, Id };

    Kind kind = Kind::Item;
    ID id;
    uint64_t length = 0;
    std::optional<ID> origin;
    std::optional<ID> rightOrigin;
    Parent parentKind = Parent::None;
    std::string parentName; // Root: the name of the root type
    ID parentId; // Id: the id of the item holding the parent type
    std::optional<std::string> parentSub;
    Content content;

    // Writes this struct from offset on (offset > 0 makes the id before it the left origin).
    void write(Encoder &enc, uint64_t offset) const;
    // The part from offset on, as a struct of its own.
    StructRef sliced(uint64_t offset) const;
};

// A decoded update (format v1): structs per client in clock order, and the delete set.
struct Update {
    std::map<uint64_t, std::vector<StructRef>> clients;
    DeleteSet deleteSet;

    bool empty() const { return clients.empty() && deleteSet.empty(); }

    // Throws DecodeError on malformed input; never allocates more than the input's size warrants.
    static Update decode(const uint8_t *data, size_t size);
    static Update decode(const Bytes &b) { return decode(b.data(), b.size()); }
    Bytes encode() const;
    // The state this update covers when applied to an empty document (clients without gaps only).
    StateVector stateVector() const;
};

// An update as written: the structs in wire order (a client may have several runs; gaps are Skips) and the
// delete set. Merging and diffing read updates this way, as Yjs's lazy struct readers do.
struct WireUpdate {
    std::vector<StructRef> structs;
    DeleteSet deleteSet;

    static WireUpdate decode(const Bytes &b);
};

// Combines several updates into one that has the same effect as applying all of them: byte for byte what
// Yjs's mergeUpdates gives, since a relay's merged state must match what a Yjs relay would send.
Bytes mergeUpdates(const std::vector<Bytes> &updates);
// The part of an update that a peer with the given state vector does not have yet.
Bytes diffUpdate(const Bytes &update, const StateVector &sv);
// The state vector an update brings an empty document to (only gap-free prefixes count).
StateVector encodedStateVectorFromUpdate(const Bytes &update);

Bytes encodeStateVector(const StateVector &sv);
StateVector decodeStateVector(const uint8_t *data, size_t size);
inline StateVector decodeStateVector(const Bytes &b)
{
    return decodeStateVector(b.data(), b.size());
}
void writeStateVector(Encoder &enc, const StateVector &sv);
StateVector readStateVector(Decoder &dec);

} // namespace ycrdt
