/*
 * Implements list and map editing over a shared type's doubly linked item list (start, left/right)
 * and its key-to-item map. Every edit goes through a Transaction: insertItem creates items,
 * deleteItem removes them, and getItemCleanStart splits an item so that an item starts at a given
 * clock. List index lookups start from search markers, which remember (item, index) pairs.
 * findMarker picks or refreshes a marker, and the list edits call updateMarkerChanges afterwards
 * so stored indexes keep matching the list. Reading turns items into Values, and toAny/toXmlString
 * render whole types as plain data or markup.
 */
#include "ycrdt/Branch.h"

#include "ycrdt/Doc.h"
#include "ycrdt/Error.h"
#include "ycrdt/Transaction.h"
#include "ycrdt/Unicode.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace ycrdt {

namespace {
// Caps the marker list and also sets the reuse distance in findMarker: with length 8000, a marker
// within 100 positions of the target is moved rather than another one added.
constexpr size_t MaxSearchMarkers = 80;
}

// Markers are enabled only for Array, Text and XmlText. For every other kind findMarker returns
// null, so lookups walk from start.
Branch::Branch(Doc *d, TypeRef r, std::string name)
    : doc(d)
    , ref(r)
    , nodeName(std::move(name))
    , useMarkers(r == TypeRef::Array || r == TypeRef::Text || r == TypeRef::XmlText)
{
}

bool Branch::isDeleted() const
{
    // Root types have no item, so they never report deleted.
    return item && item->deleted();
}

// The offset selects one element inside multi-element content. A String yields a single UTF-16
// code unit as UTF-8. Binary, Embed and Doc hold one value and ignore the offset. A nested type
// comes back as the branch with an empty Any, and any other kind (Deleted, Format) gives an empty
// Value.
Value valueOfItem(const Item *item, uint64_t offset)
{
    const Content &c = item->content;
    switch (c.ref()) {
    case ContentRef::Type:
        return { Any(), c.as<ContentType>().branch };
    case ContentRef::Json:
    case ContentRef::Any:
        return { c.as<ContentValues>().values[size_t(offset)], nullptr };
    case ContentRef::String:
        return { Any(utf16ToUtf8(std::u16string_view(c.as<ContentString>().str).substr(size_t(offset), 1))),
            nullptr };
    case ContentRef::Binary:
        return { Any(c.as<ContentBinary>().data), nullptr };
    case ContentRef::Embed:
        return { c.as<ContentEmbed>().value, nullptr };
    case ContentRef::Doc:
        return { Any::object({ { "guid", Any(c.as<ContentDoc>().guid) } }), nullptr };
    default:
        return {};
    }
}

// ---- search markers

SearchMarker *Branch::markPosition(Item *p, uint64_t index)
{
    // Once 80 markers exist, the one with the smallest timestamp is taken over. Its old item loses
    // the marker flag first, so no item keeps a flag without a marker. Timestamps come from a
    // counter on the Doc.
    if (markers.size() >= MaxSearchMarkers) {
        // Reuse the least recently used marker.
        auto oldest = std::min_element(markers.begin(), markers.end(),
            [](const SearchMarker &a, const SearchMarker &b) { return a.timestamp < b.timestamp; });
        oldest->p->setMarker(false);
        oldest->p = p;
        p->setMarker(true);
        oldest->index = index;
        oldest->timestamp = doc->nextMarkerTimestamp();
        return &*oldest;
    }
    p->setMarker(true);
    // The returned pointer points into markers, so it stays valid only until the vector grows or
    // an entry is erased.
    markers.push_back({ p, index, doc->nextMarkerTimestamp() });
    return &markers.back();
}

SearchMarker *Branch::findMarker(uint64_t index)
{
    // Index 0, an empty list or a marker-less type gives null, and callers then start from start.
    if (!start || index == 0 || !useMarkers)
        return nullptr;
    SearchMarker *marker = nullptr;
    // Picks the marker closest to the index, comparing distances as signed values.
    for (auto &m : markers) {
        // Ties keep the later marker, as a reduce over the list does.
        if (!marker
            || !(std::llabs(int64_t(index) - int64_t(marker->index))
                < std::llabs(int64_t(index) - int64_t(m.index))))
            marker = &m;
    }
    Item *p = start;
    uint64_t pindex = 0;
    if (marker) {
        p = marker->p;
        pindex = marker->index;
        // Refreshing the timestamp keeps a marker that was just used from being taken over by
        // markPosition.
        marker->timestamp = doc->nextMarkerTimestamp();
    }
    // Walks right, counting only visible countable items, until it reaches the item holding the
    // index. For example, with pindex 10, an item of length 5 and index 12, the walk stops there
    // because 12 < 15.
    while (p->right && pindex < index) {
        if (!p->deleted() && p->countable()) {
            if (index < pindex + p->length)
                break;
            pindex += p->length;
        }
        p = p->right;
    }
    // Walks left when the start point lies past the index, subtracting each visible countable item
    // stepped onto.
    while (p->left && pindex > index) {
        p = p->left;
        if (!p->deleted() && p->countable())
            pindex -= p->length;
    }
    // Never mark an item that could still merge with its left neighbour.
    while (
        p->left && p->left->id.client == p->id.client && p->left->id.clock + p->left->length == p->id.clock) {
        // For example, a left neighbour from the same client with clock 5 and length 3 ends
        // exactly at clock 8, so the walk moves onto it and pindex drops by 3 if it is visible.
        p = p->left;
        if (!p->deleted() && p->countable())
            pindex -= p->length;
    }
    // A marker close to the result is moved instead of adding a new one. With length 800 the
    // threshold is 10: a marker at 95 and a result at 100 means the marker moves to 100.
    if (marker
        && double(std::llabs(int64_t(marker->index) - int64_t(pindex)))
            < double(length) / double(MaxSearchMarkers)) {
        marker->p->setMarker(false);
        marker->p = p;
        p->setMarker(true);
        marker->index = pindex;
        marker->timestamp = doc->nextMarkerTimestamp();
        return marker;
    }
    return markPosition(p, pindex);
}

// Shifts markers after an insert (len > 0) or a delete (len < 0) at index. The loop runs backwards
// so that erasing an entry does not skip the next one. For inserts, each marker first moves left
// off deleted or uncountable items. A marker that runs off the start, or lands on an item that
// already carries a marker, is dropped so no item holds two.
void Branch::updateMarkerChanges(uint64_t index, int64_t len)
{
    for (int64_t i = int64_t(markers.size()) - 1; i >= 0; --i) {
        SearchMarker &m = markers[size_t(i)];
        if (len > 0) {
            Item *p = m.p;
            p->setMarker(false);
            // Move to the previous visible countable item so the comparison below means something.
            while (p && (p->deleted() || !p->countable())) {
                p = p->left;
                if (p && !p->deleted() && p->countable())
                    m.index -= p->length;
            }
            if (!p || p->marker()) {
                markers.erase(markers.begin() + i);
                continue;
            }
            m.p = p;
            p->setMarker(true);
        }
        // Markers after the index, or at it for inserts, shift by len but never below index.
        // Deleting 3 at 5 moves a marker at 7 to max(5, 4) = 5, and inserting 2 at 5 moves a
        // marker at 5 to 7.
        if (int64_t(index) < int64_t(m.index) || (len > 0 && index == m.index))
            m.index = uint64_t(std::max<int64_t>(int64_t(index), int64_t(m.index) + len));
    }
}

// ---- lists

std::vector<Value> Branch::listValues() const
{
    // Produces one Value per element of every visible item, so a string item of length 3 adds
    // three one-character values.
    std::vector<Value> out;
    for (const Item *n = start; n; n = n->right) {
        if (n->visible()) {
            for (uint64_t k = 0; k < n->length; ++k)
                out.push_back(valueOfItem(n, k));
        }
    }
    return out;
}

Value Branch::listGet(uint64_t index)
{
    // Indexes at or above length throw before any walking.
    if (index >= length)
        throw UsageError("index out of range");
    SearchMarker *marker = findMarker(index);
    Item *n = start;
    if (marker) {
        n = marker->p;
        // The marker index is where its item starts, so subtracting it makes the remaining index
        // relative to that item.
        index -= marker->index;
    }
    for (; n; n = n->right) {
        if (n->visible()) {
            if (index < n->length)
                return valueOfItem(n, index);
            index -= n->length;
        }
    }
    throw UsageError("index out of range");
}

Item *Branch::listInsertContentAfter(Transaction &t, Item *reference, Content content)
{
    // A null reference inserts before the current first item.
    Item *right = reference ? reference->right : start;
    return t.insertItem(reference, right, this, nullptr, std::move(content));
}

// Consecutive non-binary values share one Any item, while each binary value gets its own Binary
// item. For example, [1, 2, bin, 3] makes three items: Any[1,2], Binary and Any[3]. Each new item
// becomes the left of the next, so order is kept. With no values, the reference itself is
// returned.
Item *Branch::listInsertAfter(Transaction &t, Item *reference, const std::vector<Any> &values)
{
    Item *left = reference;
    Item *right = reference ? reference->right : start;
    std::vector<Any> pack;
    auto flush = [&] {
        if (!pack.empty()) {
            left = t.insertItem(left, right, this, nullptr, Content::any(std::move(pack)));
            pack.clear();
        }
    };
    for (const auto &v : values) {
        if (v.isBinary()) {
            flush();
            left = t.insertItem(
                left, right, this, nullptr, Content(ContentRef::Binary, ContentBinary { v.toBinary() }));
        } else {
            pack.push_back(v);
        }
    }
    flush();
    return left;
}

// Returns the item to insert after, splitting an item when the index falls inside it.
Item *Branch::findListPositionForInsert(Transaction &t, uint64_t index)
{
    SearchMarker *marker = findMarker(index);
    Item *n = start;
    if (marker) {
        n = marker->p;
        index -= marker->index;
        if (index == 0) {
            // Step to the previous visible item so the index can actually go down.
            n = n->left;
            while (n && n->deleted())
                n = n->left;
            // The index now equals the previous item's length, so the loop below stops on that
            // item and returns it without splitting.
            index += (n && n->countable() && !n->deleted()) ? n->length : 0;
        }
    }
    for (; n; n = n->right) {
        if (!n->deleted() && n->countable()) {
            // Stopping at index == length inserts after a whole item. With an item of length 4 and
            // index 2, the split makes an item start at clock+2, and n, now ending just before it,
            // is returned.
            if (index <= n->length) {
                if (index < n->length)
                    t.getItemCleanStart({ n->id.client, n->id.clock + index });
                break;
            }
            index -= n->length;
        }
    }
    return n;
}

void Branch::listInsert(Transaction &t, uint64_t index, const std::vector<Any> &values)
{
    // index == length is allowed and appends.
    if (index > length)
        throw UsageError("index out of range");
    if (values.empty())
        return;
    if (index == 0) {
        if (useMarkers)
            updateMarkerChanges(index, int64_t(values.size()));
        listInsertAfter(t, nullptr, values);
        return;
    }
    Item *n = findListPositionForInsert(t, index);
    if (useMarkers)
        updateMarkerChanges(index, int64_t(values.size()));
    listInsertAfter(t, n, values);
}

// Creates a nested type through the Doc and inserts it as a single Type item, so the markers shift
// by exactly 1.
Branch *Branch::listInsertType(Transaction &t, uint64_t index, TypeRef typeRef, const std::string &name)
{
    if (index > length)
        throw UsageError("index out of range");
    Item *n = nullptr;
    if (index > 0)
        n = findListPositionForInsert(t, index);
    if (useMarkers)
        updateMarkerChanges(index, 1);
    Branch *b = doc->createBranch(typeRef, name);
    listInsertContentAfter(t, n, Content(ContentRef::Type, ContentType { typeRef, name, b }));
    return b;
}

// Starts from the marker with the highest index to shorten the walk to the end, then walks right
// past every item, deleted ones included. On an empty list n stays null and the values go at the
// start.
void Branch::listPush(Transaction &t, const std::vector<Any> &values)
{
    Item *n = start;
    uint64_t best = 0;
    for (auto &m : markers) {
        if (m.index > best) {
            best = m.index;
            n = m.p;
        }
    }
    if (n) {
        while (n->right)
            n = n->right;
    }
    listInsertAfter(t, n, values);
}

void Branch::listDelete(Transaction &t, uint64_t index, uint64_t len)
{
    if (len == 0)
        return;
    // The whole range is checked before anything is deleted, so an out-of-range call changes
    // nothing.
    if (index + len > length)
        throw UsageError("range out of bounds");
    uint64_t startIndex = index;
    uint64_t startLength = len;
    SearchMarker *marker = findMarker(index);
    Item *n = start;
    if (marker) {
        n = marker->p;
        index -= marker->index;
    }
    for (; n && index > 0; n = n->right) {
        if (!n->deleted() && n->countable()) {
            if (index < n->length)
                t.getItemCleanStart({ n->id.client, n->id.clock + index });
            // After a split, n ends exactly at the index, so index drops to 0 and the walk stops
            // on the right part, the first item to delete.
            index -= std::min(index, n->length);
        }
    }
    // Already-deleted items are passed over without using up len. The last item is split so that
    // only len units are removed.
    while (len > 0 && n) {
        if (!n->deleted()) {
            if (len < n->length)
                t.getItemCleanStart({ n->id.client, n->id.clock + len });
            t.deleteItem(n);
            len -= std::min(len, n->length);
        }
        n = n->right;
    }
    // Passes the negative count actually deleted: the requested length minus whatever len is left.
    if (useMarkers)
        updateMarkerChanges(startIndex, -int64_t(startLength) + int64_t(len));
}

// ---- maps

void Branch::mapSet(Transaction &t, const std::string &key, const Any &value)
{
    // A new value is inserted to the right of the key's current item, with no right neighbour. The
    // new item then becomes the key's current item, and the earlier one is superseded.
    auto it = map.find(key);
    Item *left = it == map.end() ? nullptr : it->second;
    Content content = value.isBinary() ? Content(ContentRef::Binary, ContentBinary { value.toBinary() })
                                       : Content::any({ value });
    t.insertItem(left, nullptr, this, doc->intern(key), std::move(content));
}

Branch *Branch::mapSetType(Transaction &t, const std::string &key, TypeRef typeRef, const std::string &name)
{
    auto it = map.find(key);
    Item *left = it == map.end() ? nullptr : it->second;
    Branch *b = doc->createBranch(typeRef, name);
    t.insertItem(
        left, nullptr, this, doc->intern(key), Content(ContentRef::Type, ContentType { typeRef, name, b }));
    return b;
}

void Branch::mapDelete(Transaction &t, const std::string &key)
{
    auto it = map.find(key);
    if (it != map.end())
        t.deleteItem(it->second);
}

bool Branch::mapHas(const std::string &key) const
{
    auto it = map.find(key);
    return it != map.end() && !it->second->deleted();
}

Value Branch::mapGet(const std::string &key) const
{
    auto it = map.find(key);
    if (it == map.end() || it->second->deleted())
        return {};
    // The last element of the key's item is the current value.
    return valueOfItem(it->second, it->second->length - 1);
}

std::vector<std::pair<std::string, Value>> Branch::mapEntries() const
{
    std::vector<std::pair<std::string, Value>> out;
    // Entries come out in std::map key order, which also fixes attribute order in toAny and
    // toXmlString.
    for (const auto &[key, entry] : map) {
        if (!entry->deleted())
            out.emplace_back(key, valueOfItem(entry, entry->length - 1));
    }
    return out;
}

// ---- plain data

namespace {

// Nested types are rendered recursively into plain data.
Any valueToAny(const Value &v)
{
    return v.type ? v.type->toAny() : v.any;
}

// Only String content is collected, so formats and embeds add nothing to the text.
std::string textString(const Branch *b)
{
    std::string s;
    for (const Item *n = b->start; n; n = n->right) {
        if (!n->deleted() && n->content.ref() == ContentRef::String)
            appendUtf16AsUtf8(s, n->content.as<ContentString>().str);
    }
    return s;
}

} // namespace

Any Branch::toAny() const
{
    switch (ref) {
    case TypeRef::Text:
        return Any(textString(this));
    case TypeRef::Map: {
        Any::ObjectT o;
        for (const auto &[k, v] : mapEntries())
            o.emplace_back(k, valueToAny(v));
        return Any(std::move(o));
    }
    case TypeRef::Array: {
        Any::ArrayT a;
        for (const auto &v : listValues())
            a.push_back(valueToAny(v));
        return Any(std::move(a));
    }
    case TypeRef::XmlElement:
    case TypeRef::XmlFragment:
    case TypeRef::XmlText:
    case TypeRef::XmlHook:
        return Any(toXmlString());
    case TypeRef::Undefined:
        break;
    }
    // A root type that was never claimed: show whichever side has content.
    if (start)
        return Any(textString(this));
    Any::ObjectT o;
    for (const auto &[k, v] : mapEntries())
        o.emplace_back(k, valueToAny(v));
    return Any(std::move(o));
}

// Renders a type as markup.
std::string Branch::toXmlString() const
{
    switch (ref) {
    case TypeRef::XmlText: {
        // Formatted runs become nested tags, as Y.XmlText.toString() renders them.
        std::string out;
        std::vector<std::pair<std::string, Any>> attrs;
        for (const Item *n = start; n; n = n->right) {
            if (n->deleted())
                continue;
            if (n->content.ref() == ContentRef::Format) {
                const auto &f = n->content.as<ContentFormat>();
                // Each Format item replaces the attribute of the same key, and a null value
                // removes it. The remaining set applies to every later string run.
                std::erase_if(attrs, [&](const auto &a) { return a.first == f.key; });
                if (!f.value.isNull())
                    attrs.emplace_back(f.key, f.value);
                continue;
            }
            if (n->content.ref() != ContentRef::String)
                continue;
            // Each string run gets its own tags, with attributes sorted by name and closed in
            // reverse. For example, bold and italic around "ab" give
            // "<bold><italic>ab</italic></bold>", and two adjacent bold runs are wrapped
            // separately.
            std::vector<std::pair<std::string, Any>> sorted = attrs;
            std::sort(
                sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
            std::string open, close;
            for (const auto &[k, v] : sorted) {
                open += "<" + k;
                auto fields = v.toObject();
                std::sort(fields.begin(), fields.end(),
                    [](const auto &a, const auto &b) { return a.first < b.first; });
                for (const auto &[ak, av] : fields)
                    open += " " + ak + "=\"" + (av.isString() ? av.toString() : av.toJson()) + "\"";
                open += ">";
            }
            for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
                close += "</" + it->first + ">";
            out += open;
            appendUtf16AsUtf8(out, n->content.as<ContentString>().str);
            out += close;
        }
        return out;
    }
    case TypeRef::XmlElement:
    case TypeRef::XmlHook: {
        // The element name is lowercased, attributes come from the map entries, and only
        // nested-type children are rendered.
        std::string name = nodeName;
        for (auto &c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        std::string out = "<" + name;
        std::vector<std::pair<std::string, Value>> entries = mapEntries();
        for (const auto &[k, v] : entries) {
            Any a = valueToAny(v);
            out += " " + k + "=\"" + (a.isString() ? a.toString() : a.toJson()) + "\"";
        }
        out += ">";
        for (const auto &v : listValues())
            out += v.type ? v.type->toXmlString() : "";
        out += "</" + name + ">";
        return out;
    }
    // Fragments and other kinds are the concatenation of their nested-type children.
    default: {
        std::string out;
        for (const auto &v : listValues())
            out += v.type ? v.type->toXmlString() : "";
        return out;
    }
    }
}

} // namespace ycrdt
