/*
 * Owns the struct store, the branches of all shared types and the root-name table, and runs
 * transactions. The outermost transact creates a Transaction, runs the callback and then cleans up
 * every queued transaction in order. Cleanup fires type observers, deep observers,
 * after-transaction handlers and the text formatting clean-up. It then garbage-collects and merges
 * the structs the transaction touched, and encodes the change for the update handlers. Encoding
 * writes each client's structs from a remote state vector onward, followed by a delete set, and
 * merges in the pending data when some is held back.
 */
#include "ycrdt/Doc.h"

#include "ycrdt/Array.h"
#include "ycrdt/Error.h"
#include "ycrdt/Event.h"
#include "ycrdt/Map.h"
#include "ycrdt/Text.h"
#include "ycrdt/XmlElement.h"
#include "ycrdt/XmlFragment.h"
#include "ycrdt/XmlText.h"

#include <algorithm>
#include <exception>
#include <random>

namespace ycrdt {

namespace {

uint64_t randomClientId()
{
    // One generator per thread, seeded once from random_device; the mask keeps ids within 32 bits.
    static thread_local std::mt19937 rng { std::random_device {}() };
    return rng() & 0xFFFFFFFFu;
}

} // namespace

Doc::Doc()
    : m_clientId(randomClientId())
{
}
Doc::Doc(uint64_t clientId)
    : m_clientId(clientId)
{
}
Doc::~Doc() = default;

Text Doc::getText(const std::string &name)
{
    return Text(rootBranch(name, TypeRef::Text));
}
Array Doc::getArray(const std::string &name)
{
    return Array(rootBranch(name, TypeRef::Array));
}
Map Doc::getMap(const std::string &name)
{
    return Map(rootBranch(name, TypeRef::Map));
}
XmlFragment Doc::getXmlFragment(const std::string &name)
{
    return XmlFragment(rootBranch(name, TypeRef::XmlFragment));
}
XmlElement Doc::getXmlElement(const std::string &name)
{
    return XmlElement(rootBranch(name, TypeRef::XmlElement));
}
XmlText Doc::getXmlText(const std::string &name)
{
    return XmlText(rootBranch(name, TypeRef::XmlText));
}

Branch *Doc::createBranch(TypeRef ref, const std::string &nodeName)
{
    // The unique_ptr in m_branches owns the branch; the returned raw pointer stays valid while
    // that entry is kept.
    m_branches.push_back(std::make_unique<Branch>(this, ref, nodeName));
    return m_branches.back().get();
}

Branch *Doc::rootBranch(const std::string &name, TypeRef ref)
{
    auto it = m_roots.find(name);
    if (it != m_roots.end()) {
        Branch *b = it->second;
        // A root first seen only by name has ref Undefined. The first typed request settles its
        // type and turns on index markers for the list-like types. A request for Undefined neither
        // changes nor checks the type.
        if (b->ref == TypeRef::Undefined && ref != TypeRef::Undefined) {
            b->ref = ref;
            b->useMarkers = ref == TypeRef::Array || ref == TypeRef::Text || ref == TypeRef::XmlText;
        } else if (ref != TypeRef::Undefined && b->ref != ref) {
            throw UsageError("root type \"" + name + "\" already exists with a different type");
        }
        return b;
    }
    Branch *b = createBranch(ref, {});
    b->rootName = name;
    m_roots.emplace(name, b);
    return b;
}

const std::string *Doc::intern(const std::string &key)
{
    // Nodes of an unordered_set keep their address across rehashing, so equal keys always map to
    // the same stable pointer.
    return &*m_keys.insert(key).first;
}

int Doc::onUpdate(UpdateHandler handler)
{
    // Both handler lists draw ids from one counter, so off can erase from both lists and removes
    // only the matching handler.
    int id = nextSubscriptionId();
    m_updateHandlers.emplace_back(id, std::move(handler));
    return id;
}

int Doc::onAfterTransaction(std::function<void(Transaction &)> handler)
{
    int id = nextSubscriptionId();
    m_afterTransactionHandlers.emplace_back(id, std::move(handler));
    return id;
}

void Doc::off(int subscription)
{
    std::erase_if(m_updateHandlers, [&](const auto &p) { return p.first == subscription; });
    std::erase_if(m_afterTransactionHandlers, [&](const auto &p) { return p.first == subscription; });
}

void Doc::transact(const std::function<void(Transaction &)> &f, const void *origin, bool local)
{
    bool initial = false;
    // Only the outermost call creates a Transaction; nested calls run f on the same one and leave
    // cleanup to the outermost call.
    if (!m_transaction) {
        m_cleanups.push_back(std::make_unique<Transaction>(*this, origin, local));
        m_transaction = m_cleanups.back().get();
        initial = true;
    }
    // An exception from f is held so that cleanup still runs, and is rethrown afterwards. Changes
    // f made before throwing are kept and observed.
    std::exception_ptr error;
    try {
        f(*m_transaction);
    } catch (...) {
        error = std::current_exception();
    }
    if (initial) {
        // A transaction started by an observer during cleanupTransactions is queued behind the one
        // being cleaned. The loop that is already running reaches it, so it is not cleaned from
        // here.
        bool first = m_transaction == m_cleanups.front().get();
        m_transaction = nullptr;
        if (first)
            cleanupTransactions();
    }
    if (error)
        std::rethrow_exception(error);
}

void Doc::cleanupTransactions()
{
    std::exception_ptr error;
    // Observers may start new transactions; they are queued behind this one and cleaned up in turn.
    for (size_t i = 0; i < m_cleanups.size(); ++i) {
        try {
            cleanup(*m_cleanups[i]);
        } catch (...) {
            // Only the first error is kept. It is rethrown after every queued transaction has been
            // cleaned.
            if (!error)
                error = std::current_exception();
        }
    }
    // Clearing destroys the Transaction objects, so references to them handed to handlers do not
    // outlive this point.
    m_cleanups.clear();
    if (error)
        std::rethrow_exception(error);
}

void Doc::cleanup(Transaction &t)
{
    std::exception_ptr error;
    // guarded runs one handler and records only the first exception, so a failing observer does
    // not stop the rest of cleanup. That exception is rethrown at the end.
    auto guarded = [&](auto &&fn) {
        try {
            fn();
        } catch (...) {
            if (!error)
                error = std::current_exception();
        }
    };
    // Sorting first lets the GC and merge passes below walk ordered, non-overlapping ranges.
    t.deleteSet.sortAndMerge();
    t.afterState = m_store.stateVector();

    // Observers of each changed type, then deep observers of it and its ancestors.
    for (size_t i = 0; i < t.changed.size(); ++i) {
        Branch *type = t.changed[i].first;
        if (!type || type->isDeleted())
            continue;
        if (!t.local)
            type->markers.clear(); // remote changes may have moved anything; item flags stay as in Yjs
        auto event = std::make_unique<Event>(type, &t, t.changed[i].second);
        Event *e = event.get();
        t.events.push_back(std::move(event));
        // Walks from the changed type up through each parent item and registers the event once
        // with every ancestor. The walk stops at a root, whose branch has no item.
        for (Branch *b = type;;) {
            auto it = std::find_if(t.changedParentTypes.begin(), t.changedParentTypes.end(),
                [&](const auto &p) { return p.first == b; });
            if (it == t.changedParentTypes.end())
                t.changedParentTypes.emplace_back(b, std::vector<Event *> { e });
            else
                it->second.push_back(e);
            if (!b->item)
                break;
            b = b->item->parent;
        }
        // Observers are copied first, so one that subscribes or unsubscribes does not disturb this
        // loop.
        auto observers = type->observers;
        for (auto &observer : observers)
            guarded([&] { observer.second(*e); });
        // Remote changes to formatted text flag the transaction, and the formatting clean-up runs
        // after the after-transaction handlers.
        if (!t.local && type->hasFormatting && (type->ref == TypeRef::Text || type->ref == TypeRef::XmlText))
            t.needFormattingCleanup = true;
    }
    for (auto &[type, events] : t.changedParentTypes) {
        if (type->deepObservers.empty() || type->isDeleted())
            continue;
        // Events whose target was deleted are left out. The others get this type as current target
        // and are sorted by path length, shallowest first, with equal depths kept in order.
        std::vector<Event *> live;
        for (Event *e : events) {
            if (!e->target()->isDeleted())
                live.push_back(e);
        }
        for (Event *e : live)
            e->setCurrentTarget(type);
        std::stable_sort(
            live.begin(), live.end(), [](Event *a, Event *b) { return a->path().size() < b->path().size(); });
        auto observers = type->deepObservers;
        for (auto &observer : observers)
            guarded([&] { observer.second(live); });
    }
    auto afterHandlers = m_afterTransactionHandlers;
    for (auto &handler : afterHandlers)
        guarded([&] { handler.second(t); });
    if (t.needFormattingCleanup)
        guarded([&] { cleanupTextFormattingAfterTransaction(t); });

    // Drop deleted content and merge what can be merged.
    if (m_gc)
        tryGcDeleteSet(t.deleteSet);
    tryMergeDeleteSet(t.deleteSet);
    // For each client whose clock advanced, merging starts at the struct holding the old clock,
    // and at index 1 at least because index 0 has no left neighbour. It walks right to left, and
    // the return value skips the structs that were absorbed.
    for (const auto &[client, clock] : t.afterState) {
        auto it = t.beforeState.find(client);
        uint64_t before = it == t.beforeState.end() ? 0 : it->second;
        if (before == clock)
            continue;
        auto &structs = *m_store.structs(client);
        int64_t firstChangePos = std::max<int64_t>(int64_t(StructStore::findIndex(structs, before)), 1);
        for (int64_t i = int64_t(structs.size()) - 1; i >= firstChangePos;)
            i -= 1 + tryToMergeWithLefts(structs, size_t(i));
    }
    // Each recorded struct is first tried as the left of its successor. If more than one struct
    // merged there, the struct itself was already merged into its own left, so the second try is
    // skipped.
    for (auto it = t.mergeStructs.rbegin(); it != t.mergeStructs.rend(); ++it) {
        auto *structs = m_store.structs(it->client);
        if (!structs)
            continue;
        size_t pos = StructStore::findIndex(*structs, it->clock);
        if (pos + 1 < structs->size()) {
            if (tryToMergeWithLefts(*structs, pos + 1) > 1)
                continue;
        }
        if (pos > 0)
            tryToMergeWithLefts(*structs, pos);
    }
    if (!t.local) {
        auto a = t.afterState.find(m_clientId);
        auto b = t.beforeState.find(m_clientId);
        uint64_t after = a == t.afterState.end() ? 0 : a->second;
        uint64_t before = b == t.beforeState.end() ? 0 : b->second;
        if (after != before)
            m_clientId = randomClientId(); // another peer uses our id: take a new one
    }
    if (!m_updateHandlers.empty()) {
        // An update is encoded only when handlers exist and some clock moved or something was
        // deleted.
        bool changedState = false;
        for (const auto &[client, clock] : t.afterState) {
            auto b = t.beforeState.find(client);
            if (b == t.beforeState.end() || b->second != clock)
                changedState = true;
        }
        if (changedState || !t.deleteSet.empty()) {
            Encoder enc;
            // Encoding from beforeState writes only the structs this transaction added, followed
            // by its delete set, in the same layout that encodeStateAsUpdate uses.
            writeStructs(enc, t.beforeState);
            t.deleteSet.write(enc);
            Bytes update = enc.take();
            auto handlers = m_updateHandlers;
            for (auto &handler : handlers)
                guarded([&] { handler.second(update, t.origin, t); });
        }
    }
    if (error)
        std::rethrow_exception(error);
}

// For a nested type, its list items and every version of each map entry (walking left from the
// latest) are collected recursively with parentGCd set, and the branch is emptied. Those children
// become GC structs cut off from all neighbours. The item itself keeps its links and only swaps
// its content for a Deleted placeholder of the same length.
void Doc::gcItem(Item *item, bool parentGCd)
{
    if (item->content.ref() == ContentRef::Type) {
        Branch *type = item->content.as<ContentType>().branch;
        for (Item *i = type->start; i;) {
            // next is read before the recursive call, which clears i->right.
            Item *next = i->right;
            gcItem(i, true);
            i = next;
        }
        type->start = nullptr;
        for (auto &[key, i] : type->map) {
            for (Item *v = i; v;) {
                Item *prev = v->left;
                gcItem(v, true);
                v = prev;
            }
        }
        type->map.clear();
        type->markers.clear();
    }
    if (parentGCd) {
        item->flags = Item::GC | Item::Deleted;
        item->content = Content::deleted(item->length);
        item->parent = nullptr;
        item->parentSub = nullptr;
        item->left = item->right = nullptr;
    } else {
        // The countable flag stays, as in Yjs: deleted items are skipped before it is looked at.
        item->content = Content::deleted(item->length);
    }
}

void Doc::tryGcDeleteSet(const DeleteSet &ds)
{
    for (const auto &[client, dels] : ds.clients()) {
        auto *structs = m_store.structs(client);
        if (!structs)
            continue;
        // Ranges are walked from last to first. Within each range, structs are visited from the
        // one containing its start until one starts at or past its end.
        for (auto di = dels.rbegin(); di != dels.rend(); ++di) {
            uint64_t end = di->clock + di->len;
            for (size_t si = StructStore::findIndex(*structs, di->clock);
                 si < structs->size() && (*structs)[si]->id.clock < end; ++si) {
                Item *s = (*structs)[si];
                // Structs that are already GC, still visible or marked Keep are left alone.
                if (!s->isGC() && s->deleted() && !(s->flags & Item::Keep))
                    gcItem(s, false);
            }
        }
    }
}

void Doc::tryMergeDeleteSet(const DeleteSet &ds)
{
    for (const auto &[client, dels] : ds.clients()) {
        auto *structs = m_store.structs(client);
        if (!structs)
            continue;
        for (auto di = dels.rbegin(); di != dels.rend(); ++di) {
            // Starts one past the struct holding the range's last clock, clamped to the last
            // index, so that the struct right after the range can merge into it. The walk goes
            // left while structs still start at or after the range start.
            size_t mostRight = std::min(
                structs->size() - 1, 1 + StructStore::findIndex(*structs, di->clock + di->len - 1));
            for (int64_t si = int64_t(mostRight); si > 0 && (*structs)[size_t(si)]->id.clock >= di->clock;)
                si -= 1 + tryToMergeWithLefts(*structs, size_t(si));
        }
    }
}

namespace {

// GC structs merge by adding their lengths. Other items merge only if right follows left in both
// the list and the clock sequence, has left's last id as its origin and the same right origin, and
// shares the deletion state and content kind. Neither may be redone, and the content itself must
// be able to append. Example: left (c,5) of length 3 and right (c,8) with origin (c,7) qualify on
// ids.
bool mergeItems(Item *left, Item *right)
{
    if (left->isGC() != right->isGC())
        return false;
    if (left->isGC()) {
        left->length += right->length;
        return true;
    }
    if (!(right->hasOrigin() && right->origin == left->lastId()) || left->right != right
        || !sameRightOrigin(left, right) || left->id.client != right->id.client
        || left->id.clock + left->length != right->id.clock || left->deleted() != right->deleted()
        || left->isRedone() || right->isRedone() || left->content.ref() != right->content.ref()
        || !left->content.mergeWith(right->content))
        return false;
    if (Branch *parent = left->parent) {
        for (auto &m : parent->markers) {
            if (m.p == right) {
                // right is going away: point the marker at the merged item
                m.p = left;
                // A marker on right held right's index. It now points at left, which starts left's
                // pre-merge length earlier. Example: index 10 with left length 4 becomes 6.
                if (!left->deleted() && left->countable())
                    m.index -= left->length;
            }
        }
    }
    // Keep carries over, so the merged item is kept from GC if either part was kept.
    if (right->flags & Item::Keep)
        left->flags |= Item::Keep;
    // right is unlinked here; the caller deletes it and erases it from the struct vector.
    left->right = right->right;
    if (left->right)
        left->right->left = left;
    left->length += right->length;
    return true;
}

} // namespace

// Merges structs[pos] into its left neighbour and keeps going left while each merge succeeds,
// returning how many structs were absorbed; pos must be at least 1. The absorbed structs form a
// block ending at pos and are deleted and erased. Example: pos 5, where 5 into 4 and 4 into 3
// succeed and 3 into 2 fails, gives 2 and erases indices 4 and 5.
int Doc::tryToMergeWithLefts(std::vector<Item *> &structs, size_t pos)
{
    Item *right = structs[pos];
    Item *left = structs[pos - 1];
    size_t i = pos;
    for (; i > 0; right = left, left = i >= 2 ? structs[i - 2] : nullptr, --i) {
        if (left->deleted() == right->deleted() && left->isGC() == right->isGC() && mergeItems(left, right)) {
            // If the absorbed item was the current value of a map key, the map entry is pointed at
            // the surviving left item.
            if (!right->isGC() && right->parentSub && right->parent) {
                auto it = right->parent->map.find(*right->parentSub);
                if (it != right->parent->map.end() && it->second == right)
                    it->second = left;
            }
            continue;
        }
        break;
    }
    size_t merged = pos - i;
    if (merged) {
        auto first = structs.begin() + std::ptrdiff_t(pos + 1 - merged);
        for (auto it = first; it != first + std::ptrdiff_t(merged); ++it)
            delete *it;
        structs.erase(first, first + std::ptrdiff_t(merged));
    }
    return int(merged);
}

// ---- encoding

namespace {

// Writes one struct starting offset units into it. A GC struct is a zero info byte followed by the
// remaining length. For an item, info holds the content ref in the low five bits, plus 0x80 for an
// origin, 0x40 for a right origin and 0x20 for a parent key. A non-zero offset makes the origin
// the id just before the written part. Example: item (c,10) written at offset 3 gets origin
// (c,12).
void writeItem(Encoder &enc, const Item *item, uint64_t offset)
{
    if (item->isGC()) {
        enc.writeUint8(0);
        enc.writeVarUint(item->length - offset);
        return;
    }
    bool hasOrigin = offset > 0 || item->hasOrigin();
    ID origin = offset > 0 ? ID { item->id.client, item->id.clock + offset - 1 } : item->origin;
    uint8_t info = uint8_t(uint8_t(item->content.ref()) & 0x1F) | (hasOrigin ? 0x80 : 0)
        | (item->hasRightOrigin() ? 0x40 : 0) | (item->parentSub ? 0x20 : 0);
    enc.writeUint8(info);
    if (hasOrigin) {
        enc.writeVarUint(origin.client);
        enc.writeVarUint(origin.clock);
    }
    if (item->hasRightOrigin()) {
        enc.writeVarUint(item->rightOrigin.client);
        enc.writeVarUint(item->rightOrigin.clock);
    }
    // Parent information is written only when neither origin is present. A root parent is written
    // as 1 plus its name, and a nested parent as 0 plus its item's id.
    if (!hasOrigin && !item->hasRightOrigin()) {
        const Branch *parent = item->parent;
        if (!parent->item) {
            enc.writeVarUint(1);
            enc.writeVarString(std::string_view(parent->rootName));
        } else {
            enc.writeVarUint(0);
            enc.writeVarUint(parent->item->id.client);
            enc.writeVarUint(parent->item->id.clock);
        }
        if (item->parentSub)
            enc.writeVarString(std::string_view(*item->parentSub));
    }
    item->content.write(enc, offset);
}

} // namespace

// Selects the clients to send: those the remote knows but this document has more of, starting at
// the remote's clock, and those the remote lacks entirely, starting at 0. Clients are written in
// descending id order. Each block is the struct count, the client, the start clock and then the
// structs, with the first one trimmed through offset. Example: for remote clock 7 and a struct
// spanning clocks 5 to 9, writing starts at offset 2.
void Doc::writeStructs(Encoder &enc, const StateVector &remote) const
{
    std::map<uint64_t, uint64_t> sm;
    for (const auto &[client, clock] : remote) {
        if (m_store.state(client) > clock)
            sm[client] = clock;
    }
    for (const auto &[client, structs] : m_store.clients()) {
        if (!structs.empty() && !remote.count(client))
            sm[client] = 0;
    }
    enc.writeVarUint(sm.size());
    for (auto it = sm.rbegin(); it != sm.rend(); ++it) {
        const auto &structs = m_store.clients().at(it->first);
        // Taking the max with the first struct's clock keeps the start inside the stored structs
        // when they begin above the requested clock.
        uint64_t clock = std::max(it->second, structs.front()->id.clock);
        size_t start = StructStore::findIndex(structs, clock);
        enc.writeVarUint(structs.size() - start);
        enc.writeVarUint(it->first);
        enc.writeVarUint(clock);
        writeItem(enc, structs[start], clock - structs[start]->id.clock);
        for (size_t i = start + 1; i < structs.size(); ++i)
            writeItem(enc, structs[i], 0);
    }
}

// Builds ranges from each client's deleted structs and fuses runs of deleted structs that
// neighbour each other in the vector. Example: deleted structs at clock 0 (len 2) and clock 2 (len
// 3) give one range with clock 0 and len 5.
DeleteSet Doc::deleteSetFromStore() const
{
    DeleteSet ds;
    for (const auto &[client, structs] : m_store.clients()) {
        for (size_t i = 0; i < structs.size(); ++i) {
            if (!structs[i]->deleted())
                continue;
            uint64_t clock = structs[i]->id.clock;
            uint64_t len = structs[i]->length;
            while (i + 1 < structs.size() && structs[i + 1]->deleted())
                len += structs[++i]->length;
            ds.add(client, clock, len);
        }
    }
    return ds;
}

Bytes Doc::encodeStateAsUpdate(const StateVector &remote) const
{
    Encoder enc;
    writeStructs(enc, remote);
    deleteSetFromStore().write(enc);
    if (!hasPending())
        return enc.take();
    // What waits for missing structs goes along, so that a peer (or a relay) that holds the missing part
    // ends up with everything, as it would from a Yjs peer.
    std::vector<Bytes> updates { enc.take() };
    if (!m_pendingDs.empty()) {
        Encoder ds;
        // The leading 0 is an empty struct section, so the pending delete set forms a complete
        // update on its own.
        ds.writeVarUint(0);
        m_pendingDs.write(ds);
        updates.push_back(ds.take());
    }
    if (m_pendingStructs)
        updates.push_back(diffUpdate(m_pendingStructs->update, remote));
    return mergeUpdates(updates);
}

Bytes Doc::encodeStateAsUpdate(const Bytes &encodedStateVector) const
{
    return encodeStateAsUpdate(decodeStateVector(encodedStateVector));
}

} // namespace ycrdt
