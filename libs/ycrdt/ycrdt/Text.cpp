/*
 * Implements rich-text editing over a branch's linked item list, where formatting is stored as
 * format items placed between string, embed and nested-type items. Each public Text edit opens a
 * transaction, gets a TextPosition from findPosition, then calls insertText, formatText or
 * deleteText, which move that position right while tracking the attributes in effect. Inserted or
 * formatted content is bracketed: format items before it set the wanted values, and "negated"
 * format items after it restore the previous ones. deleteText, and
 * cleanupTextFormattingAfterTransaction (driven by the transaction's before/after state and delete
 * set), then remove format items that became redundant. toDelta and applyDelta convert between the
 * item list and delta ops.
 */
#include "ycrdt/Text.h"

#include "ycrdt/Error.h"
#include "ycrdt/Unicode.h"

#include <set>

namespace ycrdt {

namespace {

// A position in a text's item list, with the formatting in effect there.
struct TextPosition {
    // Item just before the position, or null at the start of the text; right is the item the
    // position sits before, or null at the end.
    Item *left;
    Item *right;
    // Count of live content units before the position; format items and deleted items add nothing
    // to it.
    uint64_t index;
    // Built from the live format items passed so far; a null value erases its key instead of
    // storing null.
    Attributes currentAttributes;

    // Steps over exactly one item. A live format item updates currentAttributes, live content adds
    // its length to index, and a deleted item only moves the position. Throws when already at the
    // end.
    void forward()
    {
        if (!right)
            throw UsageError("unexpected end of text");
        if (right->content.ref() == ContentRef::Format) {
            if (!right->deleted())
                updateCurrentAttributes(currentAttributes, right->content.as<ContentFormat>());
        } else if (!right->deleted()) {
            index += right->length;
        }
        left = right;
        right = right->right;
    }

    // A format item with a null value ends the attribute, so the key is erased; any other value
    // overwrites it.
    static void updateCurrentAttributes(Attributes &attrs, const ContentFormat &f)
    {
        if (f.value.isNull())
            attrErase(attrs, f.key);
        else
            attrSet(attrs, f.key, f.value);
    }
};

bool isFormat(const Item *i)
{
    return i->content.ref() == ContentRef::Format;
}

const ContentFormat &formatOf(const Item *i)
{
    return i->content.as<ContentFormat>();
}

// Moves pos right until count content units are passed or the list ends. A target inside an item
// splits it first, so the walk stops on an exact boundary. Example: count 2 over a 5-unit item
// splits it into 2 and 3 units, and only the 2-unit part is passed.
void findNextPosition(Transaction &t, TextPosition &pos, uint64_t count)
{
    while (pos.right && count > 0) {
        if (isFormat(pos.right)) {
            if (!pos.right->deleted())
                TextPosition::updateCurrentAttributes(pos.currentAttributes, formatOf(pos.right));
        } else if (!pos.right->deleted()) {
            // After the split pos.right->length equals count, so count drops to exactly zero and
            // index grows by the remaining count.
            if (count < pos.right->length)
                t.getItemCleanStart({ pos.right->id.client, pos.right->id.clock + count });
            pos.index += pos.right->length;
            count -= pos.right->length;
        }
        pos.left = pos.right;
        pos.right = pos.right->right;
    }
}

// With a marker, the walk starts at the marker's item and index and covers only the rest of the
// distance. Its attributes start empty. integrate clears markers and turns them off once a format
// item arrives, so marker walks happen where no format items have been integrated.
TextPosition findPosition(Transaction &t, Branch *parent, uint64_t index, bool useSearchMarker)
{
    SearchMarker *marker = useSearchMarker ? parent->findMarker(index) : nullptr;
    if (marker) {
        TextPosition pos { marker->p->left, marker->p, marker->index, {} };
        findNextPosition(t, pos, index - marker->index);
        return pos;
    }
    TextPosition pos { nullptr, parent->start, 0, {} };
    findNextPosition(t, pos, index);
    return pos;
}

// Ends a range by restoring the values in negated. It first skips deleted items and live format
// items that already set a negated key to its old value, dropping that key. It then inserts one
// format item for each remaining key and steps past it.
void insertNegatedAttributes(Transaction &t, Branch *parent, TextPosition &pos, Attributes &negated)
{
    while (pos.right
        && (pos.right->deleted()
            || (isFormat(pos.right) && attrFind(negated, formatOf(pos.right).key)
                && equalAttrs(*attrFind(negated, formatOf(pos.right).key), formatOf(pos.right).value)))) {
        if (!pos.right->deleted())
            attrErase(negated, formatOf(pos.right).key);
        pos.forward();
    }
    for (const auto &[key, value] : negated) {
        Item *next = t.insertItem(
            pos.left, pos.right, parent, nullptr, Content(ContentRef::Format, ContentFormat { key, value }));
        pos.right = next;
        pos.forward();
    }
}

// Skips deleted items and format items that already set a key to the wanted value, so new content
// goes after them and insertAttributes does not duplicate them. A key missing from attributes is
// compared as null.
void minimizeAttributeChanges(TextPosition &pos, const Attributes &attributes)
{
    while (pos.right) {
        if (pos.right->deleted()
            || (isFormat(pos.right)
                && equalAttrs(attrOrNull(attributes, formatOf(pos.right).key), formatOf(pos.right).value))) {
            pos.forward();
        } else {
            break;
        }
    }
}

// For each requested key whose value differs from currentAttributes, inserts a format item and
// records the previous value (null if unset) in the returned list. Example: bold=true requested
// where bold is unset inserts bold=true and returns bold=null.
Attributes insertAttributes(Transaction &t, Branch *parent, TextPosition &pos, const Attributes &attributes)
{
    Attributes negated;
    for (const auto &[key, value] : attributes) {
        Any currentVal = attrOrNull(pos.currentAttributes, key);
        if (!equalAttrs(currentVal, value)) {
            attrSet(negated, key, currentVal);
            pos.right = t.insertItem(pos.left, pos.right, parent, nullptr,
                Content(ContentRef::Format, ContentFormat { key, value }));
            pos.forward();
        }
    }
    return negated;
}

void insertText(Transaction &t, Branch *parent, TextPosition &pos, Content content, Attributes attributes)
{
    // Every attribute in effect but not requested is added as null, so the new content does not
    // inherit it.
    for (const auto &[key, value] : pos.currentAttributes) {
        if (!attrFind(attributes, key))
            attributes.emplace_back(key, Any(nullptr));
    }
    minimizeAttributeChanges(pos, attributes);
    Attributes negated = insertAttributes(t, parent, pos, attributes);
    Item *left = pos.left;
    Item *right = pos.right;
    uint64_t index = pos.index;
    // Markers are shifted at the old index by the content length before the item exists.
    if (parent->useMarkers)
        parent->updateMarkerChanges(pos.index, int64_t(content.length()));
    right = t.insertItem(left, right, parent, nullptr, std::move(content));
    pos.right = right;
    // Reset to the index before the insertion, so forward then adds just the new content's length.
    pos.index = index;
    pos.forward();
    insertNegatedAttributes(t, parent, pos, negated);
}

// Applies attributes to length units from pos. Inside the range, a format item for a requested key
// is deleted. If it matches, its negated entry is dropped, because the value already continues
// past it. If it differs, its value becomes what must be restored after the range. A format item
// for any other key only updates currentAttributes.
void formatText(
    Transaction &t, Branch *parent, TextPosition &pos, uint64_t length, const Attributes &attributes)
{
    minimizeAttributeChanges(pos, attributes);
    Attributes negated = insertAttributes(t, parent, pos, attributes);
    // Once length is used up, the walk goes on over deleted and format items while negated entries
    // remain, so existing marks can absorb them.
    while (pos.right && (length > 0 || (!negated.empty() && (pos.right->deleted() || isFormat(pos.right))))) {
        if (!pos.right->deleted()) {
            if (isFormat(pos.right)) {
                const auto &f = formatOf(pos.right);
                if (const Any *attr = attrFind(attributes, f.key)) {
                    if (equalAttrs(*attr, f.value)) {
                        attrErase(negated, f.key);
                    } else {
                        if (length == 0)
                            break; // no need to extend the negated attributes further
                        attrSet(negated, f.key, f.value);
                    }
                    t.deleteItem(pos.right);
                } else {
                    attrSet(pos.currentAttributes, f.key, f.value);
                }
            } else {
                // Splits the last text item at the range end so the formatting stops exactly
                // there.
                if (length < pos.right->length)
                    t.getItemCleanStart({ pos.right->id.client, pos.right->id.clock + length });
                length -= std::min(length, pos.right->length);
            }
        }
        pos.forward();
    }
    // Formatting past the end appends newlines, as editors that keep a trailing newline expect.
    if (length > 0) {
        // Example: 3 units left over after the end of the text become three newline units, which
        // are then bracketed like the rest.
        std::u16string newlines(size_t(length), u'\n');
        pos.right = t.insertItem(pos.left, pos.right, parent, nullptr, Content::string(std::move(newlines)));
        pos.forward();
    }
    insertNegatedAttributes(t, parent, pos, negated);
}

// Trims format items between start and end, the first live countable item at or after start (or
// null). If start is itself live content, the gap is empty and nothing is removed. A format item
// is deleted when a later one for the same key exists in the gap, or when its value was already in
// effect at start. Returns how many were deleted.
int cleanupFormattingGap(
    Transaction &t, Item *start, Item *curr, const Attributes &startAttributes, Attributes &currAttributes)
{
    Item *end = start;
    // Last live format item per key in the gap; a later item overwrites the entry for its key.
    std::vector<std::pair<std::string, Item *>> endFormats;
    while (end && (!end->countable() || end->deleted())) {
        if (!end->deleted() && isFormat(end)) {
            const auto &key = formatOf(end).key;
            bool found = false;
            for (auto &[k, v] : endFormats) {
                if (k == key) {
                    v = end;
                    found = true;
                }
            }
            if (!found)
                endFormats.emplace_back(key, end);
        }
        end = end->right;
    }
    int cleanups = 0;
    bool reachedCurr = false;
    while (start != end) {
        if (curr == start)
            reachedCurr = true;
        if (!start->deleted() && isFormat(start)) {
            const auto &f = formatOf(start);
            Any startAttrValue = attrOrNull(startAttributes, f.key);
            Item *endFormat = nullptr;
            for (auto &[k, v] : endFormats) {
                if (k == f.key)
                    endFormat = v;
            }
            // Identity, not likeness: a mark that merely looks like the one in effect is kept.
            if (endFormat != start || strictEquals(startAttrValue, f.value)) {
                // Overwritten later in the gap, or not needed because the attribute was already in effect.
                t.deleteItem(start);
                ++cleanups;
                // currAttributes already includes this mark when it lies before curr. If it still
                // shows the mark's value, the start value is put back (erased if null) so
                // currAttributes matches the list after the deletion.
                if (!reachedCurr && strictEquals(attrOrNull(currAttributes, f.key), f.value)
                    && !strictEquals(startAttrValue, f.value)) {
                    if (startAttrValue.isNull())
                        attrErase(currAttributes, f.key);
                    else
                        attrSet(currAttributes, f.key, startAttrValue);
                }
            }
            // A surviving mark before curr still counts toward the attributes at curr.
            if (!reachedCurr && !start->deleted())
                TextPosition::updateCurrentAttributes(currAttributes, f);
        }
        start = start->right;
    }
    return cleanups;
}

// Without attribute context only duplicates can be removed. Moves to the last item of the deleted
// or non-countable run after item, then walks left through the run and deletes any live format
// item whose key already appeared to its right, so the rightmost mark per key stays.
void cleanupContextlessFormattingGap(Transaction &t, Item *item)
{
    while (item && item->right && (item->right->deleted() || !item->right->countable()))
        item = item->right;
    std::set<std::string> attrs;
    while (item && (item->deleted() || !item->countable())) {
        if (!item->deleted() && isFormat(item)) {
            const auto &key = formatOf(item).key;
            if (attrs.count(key))
                t.deleteItem(item);
            else
                attrs.insert(key);
        }
        item = item->left;
    }
}

// Full pass over one text in its own transaction. Each live content item closes the gap since the
// previous one, and cleanupFormattingGap trims that gap using the attributes at both ends. Returns
// the number of format items deleted.
int cleanupTextFormatting(Branch *type)
{
    int res = 0;
    type->doc->transact([&](Transaction &t) {
        Item *start = type->start;
        Item *end = type->start;
        Attributes startAttributes;
        Attributes currentAttributes;
        while (end) {
            if (!end->deleted()) {
                if (isFormat(end)) {
                    TextPosition::updateCurrentAttributes(currentAttributes, formatOf(end));
                } else {
                    res += cleanupFormattingGap(t, start, end, startAttributes, currentAttributes);
                    startAttributes = currentAttributes;
                    start = end;
                }
            }
            end = end->right;
        }
    });
    return res;
}

// Deletes length content units from pos. Strings, embeds and nested types are deleted, split at
// the end if needed. Format items are kept and passed, updating currentAttributes. The gap from
// the first item to the final position is then cleaned against the attributes in effect before the
// deletion.
void deleteText(Transaction &t, TextPosition &pos, uint64_t length)
{
    uint64_t startLength = length;
    Attributes startAttrs = pos.currentAttributes;
    Item *start = pos.right;
    while (length > 0 && pos.right) {
        if (!pos.right->deleted()) {
            switch (pos.right->content.ref()) {
            case ContentRef::Type:
            case ContentRef::Embed:
            case ContentRef::String:
                if (length < pos.right->length)
                    t.getItemCleanStart({ pos.right->id.client, pos.right->id.clock + length });
                length -= std::min(length, pos.right->length);
                t.deleteItem(pos.right);
                break;
            default:
                break;
            }
        }
        pos.forward();
    }
    // start is null when pos was already at the end, so there is no gap to clean.
    if (start)
        cleanupFormattingGap(t, start, pos.right, startAttrs, pos.currentAttributes);
    // TextPosition holds no parent, so the parent is read from a neighbour; with no neighbours the
    // markers are left as they are.
    Item *any = pos.left ? pos.left : pos.right;
    Branch *parent = any ? any->parent : nullptr;
    if (parent && parent->useMarkers)
        parent->updateMarkerChanges(pos.index, -int64_t(startLength) + int64_t(length));
}

Content contentForEmbed(const Any &embed)
{
    return Content(ContentRef::Embed, ContentEmbed { embed });
}

// Walks the structs of one client between two clocks without splitting them.
template <typename F> void forEachStruct(Doc &doc, uint64_t client, uint64_t from, uint64_t to, F f)
{
    // Missing or empty struct lists and empty clock ranges visit nothing.
    auto *structs = doc.store().structs(client);
    if (!structs || structs->empty() || from >= to)
        return;
    uint64_t state = doc.store().state(client);
    // Clocks at or past the client's state have no structs yet.
    if (from >= state)
        return;
    // Starts at the struct containing from and stops at the first one starting at or past to, so
    // structs at the boundaries are visited whole.
    for (size_t i = StructStore::findIndex(*structs, from);
         i < structs->size() && (*structs)[i]->id.clock < to; ++i)
        f((*structs)[i]);
}

} // namespace

// Texts that gained live format items, or lost format items, get a full cleanup. Deleted content
// in a formatted text only gets the contextless duplicate removal around it. All clean-ups run
// together in one new transaction.
void cleanupTextFormattingAfterTransaction(Transaction &transaction)
{
    Doc &doc = transaction.doc;
    std::vector<Branch *> needFullCleanup;
    auto add = [&](Branch *b) {
        if (b && std::find(needFullCleanup.begin(), needFullCleanup.end(), b) == needFullCleanup.end())
            needFullCleanup.push_back(b);
    };
    // Clocks between a client's before and after state were created by this transaction; a client
    // missing from beforeState started at 0.
    for (const auto &[client, afterClock] : transaction.afterState) {
        auto it = transaction.beforeState.find(client);
        uint64_t clock = it == transaction.beforeState.end() ? 0 : it->second;
        if (afterClock == clock)
            continue;
        forEachStruct(doc, client, clock, afterClock, [&](Item *item) {
            if (!item->deleted() && !item->isGC() && isFormat(item))
                add(item->parent);
        });
    }
    doc.transact([&](Transaction &t) {
        // In the order the deletions were made: which redundant mark goes first depends on it.
        for (uint64_t client : transaction.deleteSet.clientOrder()) {
            for (const auto &d : transaction.deleteSet.clients().at(client)) {
                forEachStruct(doc, client, d.clock, d.clock + d.len, [&](Item *item) {
                    // GC items, items without a parent, and texts that never held a format item
                    // need no cleanup.
                    if (item->isGC() || !item->parent || !item->parent->hasFormatting)
                        return;
                    Branch *parent = item->parent;
                    // A text queued for a full cleanup needs no partial one.
                    if (std::find(needFullCleanup.begin(), needFullCleanup.end(), parent)
                        != needFullCleanup.end())
                        return;
                    if (isFormat(item))
                        add(parent);
                    else
                        cleanupContextlessFormattingGap(t, item);
                });
            }
        }
        for (Branch *b : needFullCleanup)
            cleanupTextFormatting(b);
    });
}

std::string Text::toString() const
{
    return m_branch->toAny().toString();
}

// Empty text is a no-op even for an out-of-range index. The index check happens before the
// transaction, so a failing call changes nothing.
void Text::insert(uint64_t index, std::string_view text, const std::optional<Attributes> &attributes)
{
    if (text.empty())
        return;
    if (index > length())
        throw UsageError("index out of range");
    std::u16string s = utf8ToUtf16(text);
    transact([&](Transaction &t) {
        TextPosition pos = findPosition(t, m_branch, index, !attributes);
        // Without explicit attributes, the inserted text takes exactly the attributes in effect at
        // the position.
        Attributes attrs = attributes ? *attributes : pos.currentAttributes;
        insertText(t, m_branch, pos, Content::string(std::move(s)), std::move(attrs));
    });
}

void Text::insertEmbed(uint64_t index, const Any &embed, const Attributes &attributes)
{
    if (index > length())
        throw UsageError("index out of range");
    transact([&](Transaction &t) {
        TextPosition pos = findPosition(t, m_branch, index, attributes.empty());
        insertText(t, m_branch, pos, contentForEmbed(embed), attributes);
    });
}

// Both checks run before the transaction, so zero length or an out-of-range call leaves the
// document unchanged.
void Text::remove(uint64_t index, uint64_t len)
{
    if (len == 0)
        return;
    if (index + len > length())
        throw UsageError("range out of bounds");
    transact([&](Transaction &t) {
        TextPosition pos = findPosition(t, m_branch, index, true);
        deleteText(t, pos, len);
    });
}

// There is no bounds check. A range reaching past the end makes formatText append newlines, and an
// index at or past the end (pos.right null) does nothing.
void Text::format(uint64_t index, uint64_t len, const Attributes &attributes)
{
    if (len == 0)
        return;
    transact([&](Transaction &t) {
        TextPosition pos = findPosition(t, m_branch, index, false);
        if (!pos.right)
            return;
        formatText(t, m_branch, pos, len, attributes);
    });
}

// Adjacent live string items are joined into one op until a format item or an embed intervenes.
// The pending string is packed before the attributes change, so each op carries the attributes in
// effect over its whole run. Deleted items, including deleted format items, are skipped.
std::vector<DeltaOp> Text::toDelta() const
{
    std::vector<DeltaOp> ops;
    Attributes currentAttributes;
    std::u16string str;
    auto packStr = [&] {
        if (str.empty())
            return;
        DeltaOp op { DeltaOp::Kind::Insert, utf16ToUtf8(str), {}, 0, currentAttributes };
        ops.push_back(std::move(op));
        str.clear();
    };
    for (const Item *n = m_branch->start; n; n = n->right) {
        if (n->deleted())
            continue;
        switch (n->content.ref()) {
        case ContentRef::String:
            str += n->content.as<ContentString>().str;
            break;
        case ContentRef::Type:
        case ContentRef::Embed: {
            packStr();
            DeltaOp op { DeltaOp::Kind::Insert, {}, { valueOfItem(n, 0) }, 0, currentAttributes };
            ops.push_back(std::move(op));
            break;
        }
        case ContentRef::Format:
            packStr();
            TextPosition::updateCurrentAttributes(currentAttributes, formatOf(n));
            break;
        default:
            break;
        }
    }
    packStr();
    return ops;
}

void Text::applyDelta(const std::vector<DeltaOp> &delta, bool sanitize)
{
    transact([&](Transaction &t) {
        // One position moves from the start of the text across all ops in order, so each op's
        // lengths are relative to where the previous op ended.
        TextPosition pos { nullptr, m_branch->start, 0, {} };
        for (size_t i = 0; i < delta.size(); ++i) {
            const DeltaOp &op = delta[i];
            switch (op.kind) {
            case DeltaOp::Kind::Insert:
                if (!op.values.empty()) {
                    const Value &v = op.values.front();
                    insertText(t, m_branch, pos, contentForEmbed(v.any), op.attributes);
                } else {
                    std::string text = op.text;
                    // With sanitize off, a trailing newline on the final insert at the end of the
                    // text is dropped.
                    if (!sanitize && i == delta.size() - 1 && !pos.right && !text.empty()
                        && text.back() == '\n')
                        text.pop_back();
                    if (!text.empty())
                        insertText(t, m_branch, pos, Content::string(utf8ToUtf16(text)), op.attributes);
                }
                break;
            case DeltaOp::Kind::Retain:
                formatText(t, m_branch, pos, op.length, op.attributes);
                break;
            case DeltaOp::Kind::Delete:
                deleteText(t, pos, op.length);
                break;
            }
        }
    });
}

// Attributes of the type are kept in the branch's key map, not in format items, so they never show
// up in toDelta.
void Text::setAttribute(const std::string &name, const Any &value)
{
    transact([&](Transaction &t) { m_branch->mapSet(t, name, value); });
}

void Text::removeAttribute(const std::string &name)
{
    transact([&](Transaction &t) { m_branch->mapDelete(t, name); });
}

Any Text::getAttribute(const std::string &name) const
{
    return m_branch->mapGet(name).any;
}

Attributes Text::getAttributes() const
{
    Attributes out;
    for (const auto &[k, v] : m_branch->mapEntries())
        out.emplace_back(k, v.any);
    return out;
}

} // namespace ycrdt
