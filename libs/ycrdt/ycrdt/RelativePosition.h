#pragma once

#include "ycrdt/Any.h"
#include "ycrdt/Encoder.h"
#include "ycrdt/Id.h"

#include <optional>
#include <string>

namespace ycrdt {

class Branch;
class Doc;

// A position in a list type (text, array, XML children) that keeps its place while others edit: the id of
// the item it sits on, or, at the end of the type, the type itself (by root name or by the id of the item
// holding it). assoc < 0 associates the position with the item on its left, otherwise with the one on its
// right. Encoded exactly as Yjs encodes it, since remote cursors travel between ycrdt and Yjs peers.
struct RelativePosition {
    std::optional<ID> type;
    std::optional<std::string> tname;
    std::optional<ID> item;
    int64_t assoc = 0;

    // The position before the index-th element (counted as the type counts its length).
    static RelativePosition fromIndex(const Branch *type, uint64_t index, int64_t assoc = 0);

    Bytes encode() const;
    // Throws DecodeError on malformed input.
    static RelativePosition decode(const Bytes &data);

    // The object a Yjs RelativePosition turns into with JSON.stringify (as editors put it into awareness
    // states): type, tname, item and assoc, absent parts as null.
    Any toJson() const;
    // Reads that object, or the shorter one of Yjs's relativePositionToJSON; nullopt when it is neither.
    static std::optional<RelativePosition> fromJson(const Any &json);

    friend bool operator==(const RelativePosition &a, const RelativePosition &b) = default;
};

struct AbsolutePosition {
    Branch *type = nullptr;
    uint64_t index = 0;
    int64_t assoc = 0;
};

// Where a relative position is now; nullopt when what it refers to is unknown yet or was collected. Items
// that an undo manager restored are followed to their restored copies unless followUndone is false.
std::optional<AbsolutePosition> toAbsolutePosition(
    const RelativePosition &pos, Doc &doc, bool followUndone = true);

} // namespace ycrdt
