/*
 * Converts between list indexes and RelativePosition, and between RelativePosition and its binary
 * and JSON forms. fromIndex walks the type's item list to find the id under an index. encode and
 * decode write a kind tag (0 item id, 1 root name, 2 type id) followed by the association.
 * toAbsolutePosition looks the id up in the document's struct store, optionally through
 * undo-restored copies, and adds up the visible lengths to its left.
 */
#include "ycrdt/RelativePosition.h"

#include "ycrdt/Branch.h"
#include "ycrdt/Decoder.h"
#include "ycrdt/Doc.h"
#include "ycrdt/Error.h"

#include <cmath>

namespace ycrdt {

namespace {

// A root type has no item of its own, so it is named by its root name; a nested type is named by
// the id of the item holding it.
RelativePosition onType(const Branch *type, std::optional<ID> item, int64_t assoc)
{
    RelativePosition pos;
    if (type->item)
        pos.type = type->item->id;
    else
        pos.tname = type->rootName;
    pos.item = item;
    pos.assoc = assoc;
    return pos;
}

Any idJson(const std::optional<ID> &id)
{
    if (!id)
        return Any(nullptr);
    return Any::object({ { "client", Any(id->client) }, { "clock", Any(id->clock) } });
}

// Undefined or null means the part is absent. Otherwise client and clock must be non-negative
// numbers, else DecodeError, which fromJson turns into nullopt. Fractions are truncated by the
// conversion.
std::optional<ID> idFromJson(const Any &v)
{
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    const Any &client = v["client"];
    const Any &clock = v["clock"];
    if (!client.isNumber() || !clock.isNumber() || client.toNumber() < 0 || clock.toNumber() < 0)
        throw DecodeError("relative position: bad id");
    return ID { uint64_t(client.toNumber()), uint64_t(clock.toNumber()) };
}

// Id clock 12 inside an item starting at clock 10 gives offset 2. The id must lie below the
// client's state, since find returns null beyond it.
std::pair<Item *, uint64_t> itemWithOffset(StructStore &store, ID id)
{
    Item *item = store.find(id);
    return { item, id.clock - item->id.clock };
}

} // namespace

RelativePosition RelativePosition::fromIndex(const Branch *type, uint64_t index, int64_t assoc)
{
    // Index 3 with assoc -1 becomes 2, the element left of position 3. At index 0 there is no left
    // element, so the position refers to the type's start.
    if (assoc < 0) {
        // Associated with the element on the left, or with the start of the type.
        if (index == 0)
            return onType(type, std::nullopt, assoc);
        --index;
    }
    // Deleted and uncountable items consume no index. With visible items of lengths 2 and 3, index
    // 3 lands in the second item at offset 1.
    for (const Item *t = type->start; t; t = t->right) {
        if (t->visible()) {
            if (t->length > index)
                return onType(type, ID { t->id.client, t->id.clock + index }, assoc);
            index -= t->length;
        }
        // Past the last item, a left-associated position sits on that item's last id, whether or
        // not it is visible.
        if (!t->right && assoc < 0)
            return onType(type, t->lastId(), assoc);
    }
    // Reached by right-associated positions at or past the end, and by empty types; they refer to
    // the type itself.
    return onType(type, std::nullopt, assoc);
}

Bytes RelativePosition::encode() const
{
    Encoder enc;
    // An item id wins over tname and type; when it is present, only the item is written.
    if (item) {
        enc.writeVarUint(0);
        enc.writeVarUint(item->client);
        enc.writeVarUint(item->clock);
    } else if (tname) {
        enc.writeVarUint(1);
        enc.writeVarString(std::string_view(*tname));
    } else if (type) {
        enc.writeVarUint(2);
        enc.writeVarUint(type->client);
        enc.writeVarUint(type->clock);
    } else {
        throw UsageError("relative position refers to nothing");
    }
    enc.writeVarInt(double(assoc));
    return enc.take();
}

RelativePosition RelativePosition::decode(const Bytes &data)
{
    Decoder dec(data.data(), data.size());
    RelativePosition pos;
    switch (dec.readVarUint()) {
    case 0: {
        ID id;
        id.client = dec.readVarUint();
        id.clock = dec.readVarUint();
        pos.item = id;
        break;
    }
    case 1:
        pos.tname = dec.readVarString();
        break;
    case 2: {
        ID id;
        id.client = dec.readVarUint();
        id.clock = dec.readVarUint();
        pos.type = id;
        break;
    }
    default:
        throw DecodeError("relative position: unknown kind");
    }
    // Older encodings end before the association.
    if (dec.remaining() > 0) {
        double assoc = dec.readVarInt();
        // Rejects NaN, infinities and magnitudes beyond 2^53-1 before converting to int64_t.
        if (!std::isfinite(assoc) || std::abs(assoc) > 9007199254740991.0)
            throw DecodeError("relative position: bad association");
        pos.assoc = int64_t(assoc);
    }
    return pos;
}

Any RelativePosition::toJson() const
{
    return Any::object({ { "type", idJson(type) }, { "tname", tname ? Any(*tname) : Any(nullptr) },
        { "item", idJson(item) }, { "assoc", Any(assoc) } });
}

std::optional<RelativePosition> RelativePosition::fromJson(const Any &json)
{
    if (!json.isObject())
        return std::nullopt;
    RelativePosition pos;
    try {
        // One malformed id makes the whole object unreadable rather than dropping only that part.
        pos.type = idFromJson(json["type"]);
        pos.item = idFromJson(json["item"]);
    } catch (const DecodeError &) {
        return std::nullopt;
    }
    const Any &tname = json["tname"];
    if (tname.isString())
        pos.tname = tname.toString();
    const Any &assoc = json["assoc"];
    // A missing or non-numeric assoc keeps the default 0, which means right association.
    if (assoc.isNumber())
        pos.assoc = int64_t(assoc.toNumber());
    if (!pos.type && !pos.tname && !pos.item)
        return std::nullopt;
    return pos;
}

std::optional<AbsolutePosition> toAbsolutePosition(const RelativePosition &pos, Doc &doc, bool followUndone)
{
    StructStore &store = doc.store();
    AbsolutePosition abs;
    abs.assoc = pos.assoc;
    if (pos.item) {
        // The state is the next expected clock, so a clock at or above it has not arrived yet.
        if (store.state(pos.item->client) <= pos.item->clock)
            return std::nullopt;
        auto [right, diff] = followUndone ? store.followRedone(*pos.item) : itemWithOffset(store, *pos.item);
        if (right->isGC() || !right->parent)
            return std::nullopt;
        abs.type = right->parent;
        // A position inside a deleted type keeps index 0.
        if (!abs.type->item || !abs.type->item->deleted()) {
            // On a deleted or uncountable item the index is only the visible length to its left.
            // Otherwise it is the offset inside the item, plus one for left association, because
            // the position follows that element. Example: offset 2, assoc -1 and 5 visible units
            // to the left give 8.
            abs.index = (right->deleted() || !right->countable()) ? 0 : diff + (pos.assoc >= 0 ? 0 : 1);
            for (const Item *n = right->left; n; n = n->left) {
                if (n->visible())
                    abs.index += n->length;
            }
        }
        return abs;
    }
    if (pos.tname) {
        abs.type = doc.rootBranch(*pos.tname, TypeRef::Undefined);
    } else if (pos.type) {
        if (store.state(pos.type->client) <= pos.type->clock)
            return std::nullopt; // the type is not known yet
        Item *item = followUndone ? store.followRedone(*pos.type).first : store.find(*pos.type);
        if (item->isGC() || item->content.ref() != ContentRef::Type)
            return std::nullopt; // collected
        abs.type = item->content.as<ContentType>().branch;
    } else {
        return std::nullopt;
    }
    // A position on the type itself means its end for right association and its start otherwise.
    abs.index = pos.assoc >= 0 ? abs.type->length : 0;
    return abs;
}

} // namespace ycrdt
