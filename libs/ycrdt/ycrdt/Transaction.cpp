/*
 * Implements transaction bookkeeping and the item-list operations that run inside a transaction.
 * The constructor snapshots the state vector as beforeState. adds, addChanged and deleteItem
 * compare clocks against it to tell items created in this transaction from older ones. insertItem
 * builds an item at the client's next clock and passes it to integrate, which places it among
 * concurrent inserts, links it into the parent's list or key map, and records the change. split
 * and the clean-start and clean-end helpers cut items at clock boundaries and queue each new right
 * half in mergeStructs.
 */
#include "ycrdt/Transaction.h"

#include "ycrdt/Branch.h"
#include "ycrdt/Doc.h"
#include "ycrdt/Error.h"
#include "ycrdt/Event.h"

#include <unordered_set>

namespace ycrdt {

Transaction::Transaction(Doc &d, const void *o, bool l)
    : doc(d)
    , origin(o)
    , local(l)
{
    // Taken before any change, so clocks at or past it mark items created by this transaction.
    beforeState = doc.store().stateVector();
}

Transaction::~Transaction() = default;

// Unknown clients count from 0. Example: with a before state of 10, clock 10 is added but clock 9
// is not.
bool Transaction::adds(const Item *item) const
{
    auto it = beforeState.find(item->id.client);
    return item->id.clock >= (it == beforeState.end() ? 0 : it->second);
}

uint64_t Transaction::nextClock() const
{
    return doc.store().state(doc.clientId());
}

ID Transaction::nextId() const
{
    return { doc.clientId(), nextClock() };
}

// Records, per changed type, which keys changed or whether its child list changed; changedIndex
// keeps one entry per type in the order of first change.
void Transaction::addChanged(Branch *type, const std::string *parentSub)
{
    Item *item = type->item;
    if (item) {
        auto it = beforeState.find(item->id.client);
        uint64_t before = it == beforeState.end() ? 0 : it->second;
        if (!(item->id.clock < before && !item->deleted()))
            return; // the type itself is new or gone: its creation or removal is the change
    }
    auto found = changedIndex.find(type);
    size_t idx;
    if (found == changedIndex.end()) {
        idx = changed.size();
        changed.emplace_back(type, ChangedSubs {});
        changedIndex.emplace(type, idx);
    } else {
        idx = found->second;
    }
    if (parentSub)
        changed[idx].second.keys.insert(*parentSub);
    else
        changed[idx].second.childList = true;
}

// Cuts leftItem after diff units. The right part takes the following clocks, gets the left part's
// last id as origin, and inherits right links, right origin and the countable, deleted and keep
// flags. Example: clock 4 length 5 split at 2 leaves 4..5 and a right part at 6 whose origin is 5.
Item *Transaction::split(Item *leftItem, uint64_t diff)
{
    auto *right = new Item;
    right->id = { leftItem->id.client, leftItem->id.clock + diff };
    right->left = leftItem;
    right->origin = { leftItem->id.client, leftItem->id.clock + diff - 1 };
    right->right = leftItem->right;
    right->rightOrigin = leftItem->rightOrigin;
    right->parent = leftItem->parent;
    right->parentSub = leftItem->parentSub;
    right->content = leftItem->content.splice(diff);
    right->length = leftItem->length - diff;
    right->flags = uint8_t(Item::HasOrigin
        | (leftItem->flags & (Item::HasRightOrigin | Item::Countable | Item::Deleted | Item::Keep)));
    // A redone link is shifted by the same diff so it keeps pointing at the matching units.
    if (auto redone = doc.store().redone(leftItem))
        doc.store().setRedone(right, { redone->client, redone->clock + diff });
    leftItem->right = right;
    if (right->right)
        right->right->left = right;
    mergeStructs.push_back(right->id);
    // For a map entry the rightmost item is the key's value, so the map must point at the new
    // right half.
    if (right->parentSub && !right->right && right->parent)
        right->parent->map[*right->parentSub] = right;
    leftItem->length = diff;
    return right;
}

// Returns the index of the struct starting exactly at clock, splitting the containing one when
// clock falls inside it; GC structs are never split.
size_t Transaction::findIndexCleanStart(std::vector<Item *> &structs, uint64_t clock)
{
    size_t index = StructStore::findIndex(structs, clock);
    Item *s = structs[index];
    if (s->id.clock < clock && !s->isGC()) {
        Item *right = split(s, clock - s->id.clock);
        structs.insert(structs.begin() + std::ptrdiff_t(index + 1), right);
        return index + 1;
    }
    return index;
}

Item *Transaction::getItemCleanStart(const ID &id)
{
    auto &structs = *doc.store().structs(id.client);
    return structs[findIndexCleanStart(structs, id.clock)];
}

// Returns the struct ending exactly at id.clock. Example: a struct at clock 4 with length 5 and a
// clock of 6 is split after 3 units, returning the part 4..6.
Item *Transaction::getItemCleanEnd(const ID &id)
{
    auto &structs = *doc.store().structs(id.client);
    size_t index = StructStore::findIndex(structs, id.clock);
    Item *s = structs[index];
    if (id.clock != s->id.clock + s->length - 1 && !s->isGC()) {
        Item *right = split(s, id.clock - s->id.clock + 1);
        structs.insert(structs.begin() + std::ptrdiff_t(index + 1), right);
    }
    return s;
}

void Transaction::integrate(Item *self, uint64_t offset)
{
    StructStore &store = doc.store();
    // A nonzero offset means the first offset units are already present, so the item is trimmed to
    // start after them, and its left becomes the struct ending just before.
    if (offset > 0) {
        self->id.clock += offset;
        self->left = getItemCleanEnd({ self->id.client, self->id.clock - 1 });
        self->origin = self->left->lastId();
        self->flags |= Item::HasOrigin;
        self->content = self->content.splice(offset);
        self->length -= offset;
    }
    Branch *parent = self->parent;
    if (!parent) {
        // No parent (it was collected): only the id range survives.
        self->flags = Item::GC | Item::Deleted;
        self->content = Content::deleted(self->length);
        self->left = self->right = nullptr;
        self->parentSub = nullptr;
        store.add(self);
        return;
    }
    // Conflict resolution runs only when the gap between left and right is no longer empty: with
    // no left, the right (or the list start) already has something before it; with a left, its
    // right link moved.
    if ((!self->left && (!self->right || self->right->left))
        || (self->left && self->left->right != self->right)) {
        Item *left = self->left;
        Item *o;
        if (left) {
            o = left->right;
        } else if (self->parentSub) {
            auto it = parent->map.find(*self->parentSub);
            o = it == parent->map.end() ? nullptr : it->second;
            while (o && o->left)
                o = o->left;
        } else {
            o = parent->start;
        }
        // Let c be in conflictingItems and b in itemsBeforeOrigin:
        // ***{origin}bbbb{this}{c,b}{c,b}{o}***   (conflictingItems is a subset of itemsBeforeOrigin)
        std::unordered_set<Item *> conflictingItems;
        std::unordered_set<Item *> itemsBeforeOrigin;
        while (o && o != self->right) {
            itemsBeforeOrigin.insert(o);
            conflictingItems.insert(o);
            // Items with the same origin are ordered by client id; a lower-id item moves our left
            // past it.
            if (sameOrigin(self, o)) {
                if (o->id.client < self->id.client) {
                    left = o;
                    conflictingItems.clear();
                } else if (sameRightOrigin(self, o)) {
                    // Same integration points: the lower client id goes first, and that is us.
                    break;
                }
            } else if (o->hasOrigin()) {
                // An item whose origin lies inside the scanned run, but not among the current
                // conflicting items, also goes before us; an origin outside the run ends the scan.
                Item *oo = store.find(o->origin);
                if (oo && itemsBeforeOrigin.count(oo)) {
                    if (!conflictingItems.count(oo)) {
                        left = o;
                        conflictingItems.clear();
                    }
                } else {
                    break;
                }
            } else {
                break;
            }
            o = o->right;
        }
        self->left = left;
    }
    if (self->left) {
        self->right = self->left->right;
        self->left->right = self;
    } else {
        Item *r;
        // With no left, the item goes first in its key's chain, whose leftmost item is found from
        // the current value.
        if (self->parentSub) {
            auto it = parent->map.find(*self->parentSub);
            r = it == parent->map.end() ? nullptr : it->second;
            while (r && r->left)
                r = r->left;
        } else {
            r = parent->start;
            parent->start = self;
        }
        self->right = r;
    }
    if (self->right) {
        self->right->left = self;
    } else if (self->parentSub) {
        // The rightmost item is the key's current value; the previous one is overwritten.
        parent->map[*self->parentSub] = self;
        if (self->left)
            deleteItem(self->left);
    }
    // Only list content counts toward length; map entries never do.
    if (!self->parentSub && self->countable() && !self->deleted())
        parent->length += self->length;
    store.add(self);
    // Content integration.
    if (self->content.ref() == ContentRef::Type) {
        auto &ct = self->content.as<ContentType>();
        if (!ct.branch)
            ct.branch = doc.createBranch(ct.ref, ct.nodeName);
        ct.branch->item = self;
    } else if (self->content.ref() == ContentRef::Format) {
        // Search markers do not account for formatting: rich texts always search from the start.
        parent->hasFormatting = true;
        parent->useMarkers = false;
        parent->markers.clear();
    }
    addChanged(parent, self->parentSub);
    // Items integrated into a deleted type, or map items with a newer value to their right, are
    // stored and then deleted at once.
    if ((parent->item && parent->item->deleted()) || (self->parentSub && self->right))
        deleteItem(self);
}

void Transaction::deleteItem(Item *item)
{
    // Idempotent: a second delete changes neither length nor deleteSet.
    if (item->deleted())
        return;
    Branch *parent = item->parent;
    if (item->countable() && !item->parentSub)
        parent->length -= item->length;
    item->flags |= Item::Deleted;
    deleteSet.add(item->id.client, item->id.clock, item->length);
    addChanged(parent, item->parentSub);
    // Deleting a nested type deletes all its live children. Children already deleted before this
    // transaction are queued for merging, and the type's own entry in changed is cleared.
    if (item->content.ref() == ContentRef::Type) {
        Branch *type = item->content.as<ContentType>().branch;
        auto before = [&](Item *i) {
            auto it = beforeState.find(i->id.client);
            return i->id.clock < (it == beforeState.end() ? 0 : it->second);
        };
        for (Item *i = type->start; i; i = i->right) {
            if (!i->deleted())
                deleteItem(i);
            else if (before(i))
                mergeStructs.push_back(i->id);
        }
        for (auto &[key, i] : type->map) {
            if (!i->deleted())
                deleteItem(i);
            else if (before(i))
                mergeStructs.push_back(i->id);
        }
        auto found = changedIndex.find(type);
        if (found != changedIndex.end()) {
            changed[found->second].first = nullptr;
            changedIndex.erase(found);
        }
    }
}

Item *Transaction::insertItem(
    Item *left, Item *right, Branch *parent, const std::string *parentSub, Content content)
{
    // The new item takes the client's next clock; its origins record the neighbours as they were
    // when it was created.
    auto *item = new Item;
    item->id = nextId();
    item->left = left;
    item->right = right;
    item->setOrigin(left);
    item->setRightOrigin(right);
    item->parent = parent;
    item->parentSub = parentSub;
    item->length = content.length();
    if (content.countable())
        item->flags |= Item::Countable;
    item->content = std::move(content);
    integrate(item, 0);
    return item;
}

} // namespace ycrdt
