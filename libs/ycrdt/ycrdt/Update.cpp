/*
 * Decodes and encodes v1 updates and state vectors. Update::decode and WireUpdate::decode both
 * read client runs through readStructRef, which reads one struct's info byte and fields and moves
 * the run's clock past it with checkedAdvance. Update groups structs per client and fills gaps
 * between repeated runs of a client with Skips, while WireUpdate keeps structs in wire order.
 * StructRef::write and sliced let a struct be written or cut from an offset, with the id just
 * before the cut as its left origin. Both decoders read the delete set last, so it must follow the
 * struct section.
 */
#include "ycrdt/Update.h"

#include "ycrdt/Error.h"

#include <algorithm>

namespace ycrdt {

namespace {

constexpr uint8_t BitOrigin = 0x80;
constexpr uint8_t BitRightOrigin = 0x40;
constexpr uint8_t BitParentSub = 0x20;

// Rejects zero lengths, which would leave the clock in place, and keeps the run's clock at or
// below Decoder::MaxSafeInteger; comparing against the room left avoids an overflowing addition.
// Example: clock 10 and len 5 give 15.
void checkedAdvance(uint64_t &clock, uint64_t len)
{
    if (len == 0)
        throw DecodeError("struct of length zero");
    if (len > Decoder::MaxSafeInteger - clock)
        throw DecodeError("clock out of range");
    clock += len;
}

ID readId(Decoder &dec)
{
    ID id;
    id.client = dec.readVarUint();
    id.clock = dec.readVarUint();
    return id;
}

void writeId(Encoder &enc, const ID &id)
{
    enc.writeVarUint(id.client);
    enc.writeVarUint(id.clock);
}

// Reads one struct of a client's run and advances the run's clock past it.
StructRef readStructRef(Decoder &dec, uint64_t client, uint64_t &clock)
{
    // The low five bits pick the content kind; the top three bits say whether an origin, a right
    // origin and a parent sub follow.
    uint8_t info = dec.readUint8();
    StructRef ref;
    ref.id = { client, clock };
    uint8_t contentRef = info & 0x1F;
    // GC (ref 0) and Skip carry only a length: no origins, parent or content.
    if (contentRef == 0 || contentRef == uint8_t(ContentRef::Skip)) {
        ref.kind = contentRef == 0 ? StructRef::Kind::GC : StructRef::Kind::Skip;
        ref.length = dec.readVarUint();
        checkedAdvance(clock, ref.length);
        return ref;
    }
    // Any content ref above Doc is rejected.
    if (contentRef > uint8_t(ContentRef::Doc))
        throw DecodeError("unknown content type");
    ref.kind = StructRef::Kind::Item;
    if (info & BitOrigin)
        ref.origin = readId(dec);
    if (info & BitRightOrigin)
        ref.rightOrigin = readId(dec);
    // Only a struct with neither origin carries its parent on the wire: 1 means a named root type,
    // 0 an item id, and any other value throws.
    if ((info & (BitOrigin | BitRightOrigin)) == 0) {
        uint64_t parentInfo = dec.readVarUint();
        if (parentInfo == 1) {
            ref.parentKind = StructRef::Parent::Root;
            ref.parentName = dec.readVarString();
        } else if (parentInfo == 0) {
            ref.parentKind = StructRef::Parent::Id;
            ref.parentId = readId(dec);
        } else {
            throw DecodeError("bad parent info");
        }
        if (info & BitParentSub)
            ref.parentSub = dec.readVarString();
    }
    ref.content = Content::read(dec, ContentRef(contentRef));
    // An item's length comes from its content, not from a field on the wire.
    ref.length = ref.content.length();
    checkedAdvance(clock, ref.length);
    return ref;
}

} // namespace

void StructRef::write(Encoder &enc, uint64_t offset) const
{
    // GC and Skip write only what is left after offset: length 5 at offset 2 writes 3.
    if (kind == Kind::GC) {
        enc.writeUint8(0);
        enc.writeVarUint(length - offset);
        return;
    }
    if (kind == Kind::Skip) {
        enc.writeUint8(uint8_t(ContentRef::Skip));
        enc.writeVarUint(length - offset);
        return;
    }
    // Cutting at offset > 0 makes the unit just before the cut the left origin: clock 10 at offset
    // 3 gives origin clock 12. At offset 0 the stored origin stays.
    std::optional<ID> o = offset > 0 ? std::optional<ID>(ID { id.client, id.clock + offset - 1 }) : origin;
    uint8_t info = uint8_t(uint8_t(content.ref()) & 0x1F) | (o ? BitOrigin : 0)
        | (rightOrigin ? BitRightOrigin : 0) | (parentSub ? BitParentSub : 0);
    enc.writeUint8(info);
    if (o)
        writeId(enc, *o);
    if (rightOrigin)
        writeId(enc, *rightOrigin);
    // Parent info is written only when no origin is, mirroring what readStructRef expects.
    if (!o && !rightOrigin) {
        if (parentKind == Parent::Root) {
            enc.writeVarUint(1);
            enc.writeVarString(std::string_view(parentName));
        } else {
            enc.writeVarUint(0);
            writeId(enc, parentId);
        }
        if (parentSub)
            enc.writeVarString(std::string_view(*parentSub));
    }
    content.write(enc, offset);
}

// A copy starting offset units later; an item's content is split so only the right part remains,
// and its origin moves as in write. GC and Skip only shrink.
StructRef StructRef::sliced(uint64_t offset) const
{
    StructRef r = *this;
    if (offset == 0)
        return r;
    r.id.clock += offset;
    r.length -= offset;
    if (kind == Kind::Item) {
        r.origin = ID { id.client, id.clock + offset - 1 };
        r.content = Content(content);
        Content right = r.content.splice(offset);
        r.content = std::move(right);
    }
    return r;
}

Update Update::decode(const uint8_t *data, size_t size)
{
    Decoder dec(data, size);
    Update u;
    // Each client entry takes at least one byte, so a count above the remaining bytes is rejected
    // before the loop runs.
    uint64_t numClients = dec.readVarUint();
    if (numClients > dec.remaining())
        throw DecodeError("declared length exceeds the data");
    for (uint64_t c = 0; c < numClients; ++c) {
        uint64_t numStructs = dec.readVarUint();
        // Every struct takes at least one byte, so a larger count cannot be genuine.
        if (numStructs > dec.remaining())
            throw DecodeError("declared length exceeds the data");
        uint64_t client = dec.readVarUint();
        uint64_t clock = dec.readVarUint();
        if (clock > Decoder::MaxSafeInteger)
            throw DecodeError("clock out of range");
        // The entry is created even for a run of zero structs; the erase below removes it if it
        // stays empty.
        auto &refs = u.clients[client];
        if (!refs.empty()) {
            // The same client twice in one update: accept it only in clock order.
            const auto &last = refs.back();
            // Example: a last struct at clock 4 of length 3 ends at 7; a run starting at 5 throws,
            // one at 7 is appended directly, one at 9 first gets a Skip of length 2 at clock 7.
            if (clock < last.id.clock + last.length)
                throw DecodeError("overlapping structs for one client");
            if (clock > last.id.clock + last.length) {
                StructRef skip;
                skip.kind = StructRef::Kind::Skip;
                skip.id = { client, last.id.clock + last.length };
                skip.length = clock - skip.id.clock;
                refs.push_back(std::move(skip));
            }
        }
        // numStructs is already bounded by the remaining bytes, so this reservation stays within
        // what the input warrants.
        refs.reserve(refs.size() + size_t(numStructs));
        for (uint64_t i = 0; i < numStructs; ++i)
            refs.push_back(readStructRef(dec, client, clock));
        if (refs.empty())
            u.clients.erase(client);
    }
    u.deleteSet = DeleteSet::read(dec);
    return u;
}

// Writes clients from the highest id down, each as a single run starting at its first struct's
// clock; any Skips inside are written as structs.
Bytes Update::encode() const
{
    Encoder enc;
    // Empty client vectors are counted out so that the count matches the runs written.
    size_t n = 0;
    for (const auto &[client, refs] : clients)
        n += refs.empty() ? 0 : 1;
    enc.writeVarUint(n);
    for (auto it = clients.rbegin(); it != clients.rend(); ++it) {
        if (it->second.empty())
            continue;
        enc.writeVarUint(it->second.size());
        enc.writeVarUint(it->first);
        enc.writeVarUint(it->second.front().id.clock);
        for (const auto &r : it->second)
            r.write(enc, 0);
    }
    deleteSet.write(enc);
    return enc.take();
}

// Counts only clients whose structs start at clock 0 and stops at the first Skip: 0..5, a gap,
// then 8..10 gives 5.
StateVector Update::stateVector() const
{
    StateVector sv;
    for (const auto &[client, refs] : clients) {
        if (refs.empty() || refs.front().id.clock != 0)
            continue;
        uint64_t clock = 0;
        for (const auto &r : refs) {
            if (r.kind == StructRef::Kind::Skip)
                break;
            clock = r.id.clock + r.length;
        }
        sv[client] = clock;
    }
    return sv;
}

WireUpdate WireUpdate::decode(const Bytes &b)
{
    Decoder dec(b.data(), b.size());
    WireUpdate u;
    uint64_t numRuns = dec.readVarUint();
    if (numRuns > dec.remaining())
        throw DecodeError("declared length exceeds the data");
    // Unlike Update::decode, repeated runs of one client stay separate and no Skips are added, so
    // gaps and overlaps remain as written.
    for (uint64_t c = 0; c < numRuns; ++c) {
        uint64_t numStructs = dec.readVarUint();
        if (numStructs > dec.remaining())
            throw DecodeError("declared length exceeds the data");
        uint64_t client = dec.readVarUint();
        uint64_t clock = dec.readVarUint();
        if (clock > Decoder::MaxSafeInteger)
            throw DecodeError("clock out of range");
        for (uint64_t i = 0; i < numStructs; ++i)
            u.structs.push_back(readStructRef(dec, client, clock));
    }
    u.deleteSet = DeleteSet::read(dec);
    return u;
}

StateVector encodedStateVectorFromUpdate(const Bytes &update)
{
    return Update::decode(update).stateVector();
}

void writeStateVector(Encoder &enc, const StateVector &sv)
{
    // The count comes first, then the entries from the highest client down.
    enc.writeVarUint(sv.size());
    for (auto it = sv.rbegin(); it != sv.rend(); ++it) {
        enc.writeVarUint(it->first);
        enc.writeVarUint(it->second);
    }
}

StateVector readStateVector(Decoder &dec)
{
    StateVector sv;
    uint64_t n = dec.readVarUint();
    // The count is bounded by the remaining bytes, as in the update decoders; a client read twice
    // keeps the last clock.
    if (n > dec.remaining())
        throw DecodeError("declared length exceeds the data");
    for (uint64_t i = 0; i < n; ++i) {
        uint64_t client = dec.readVarUint();
        uint64_t clock = dec.readVarUint();
        sv[client] = clock;
    }
    return sv;
}

Bytes encodeStateVector(const StateVector &sv)
{
    Encoder enc;
    writeStateVector(enc, sv);
    return enc.take();
}

StateVector decodeStateVector(const uint8_t *data, size_t size)
{
    Decoder dec(data, size);
    return readStateVector(dec);
}

} // namespace ycrdt
