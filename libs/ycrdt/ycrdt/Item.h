#pragma once

#include "ycrdt/Content.h"
#include "ycrdt/Id.h"

#include <string>

namespace ycrdt {

class Branch;

// A struct in a document: a run of content by one client with consecutive clocks, linked into its parent
// type's list between its left and right neighbours. A collected struct (isGC) keeps only its id range.
struct Item {
    enum Flag : uint8_t {
        Keep = 1,
        Countable = 2,
        Deleted = 4,
        Marker = 8,
        HasOrigin = 16,
        HasRightOrigin = 32,
        GC = 64,
        Redone = 128,
    };

    ID id;
    uint64_t length = 0;
    Item *left = nullptr;
    Item *right = nullptr;
    ID origin; // valid with HasOrigin: the id this item was inserted after
    ID rightOrigin; // valid with HasRightOrigin: the id it was inserted before
    Branch *parent = nullptr;
    const std::string *parentSub = nullptr; // the map key, interned by the document; null in lists
    Content content;
    uint8_t flags = 0;

    bool deleted() const { return flags & Deleted; }
    bool countable() const { return flags & Countable; }
    bool isGC() const { return flags & GC; }
    bool marker() const { return flags & Marker; }
    void setMarker(bool on) { flags = on ? (flags | Marker) : (flags & ~Marker); }
    bool hasOrigin() const { return flags & HasOrigin; }
    bool hasRightOrigin() const { return flags & HasRightOrigin; }
    bool visible() const { return (flags & (Countable | Deleted)) == Countable; }
    bool keep() const { return flags & Keep; }
    // Whether an undo manager restored this item's content as a new item (the store knows which).
    bool isRedone() const { return flags & Redone; }
    ID lastId() const { return { id.client, id.clock + length - 1 }; }
    void setOrigin(const Item *l)
    {
        if (l) {
            origin = l->lastId();
            flags |= HasOrigin;
        } else {
            flags &= ~HasOrigin;
        }
    }
    void setRightOrigin(const Item *r)
    {
        if (r) {
            rightOrigin = r->id;
            flags |= HasRightOrigin;
        } else {
            flags &= ~HasRightOrigin;
        }
    }
};

inline bool sameOrigin(const Item *a, const Item *b)
{
    bool ha = a->hasOrigin(), hb = b->hasOrigin();
    return ha == hb && (!ha || a->origin == b->origin);
}

inline bool sameRightOrigin(const Item *a, const Item *b)
{
    bool ha = a->hasRightOrigin(), hb = b->hasRightOrigin();
    return ha == hb && (!ha || a->rightOrigin == b->rightOrigin);
}

} // namespace ycrdt
