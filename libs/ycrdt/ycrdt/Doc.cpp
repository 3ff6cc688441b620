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
    static thread_local std::mt19937 rng { std::random_device {}() };
    return rng() & 0xFFFFFFFFu;
}

// Where a decoded struct's references point, once they are all present.
struct Resolved {
    Item *left = nullptr;
    Item *right = nullptr;
    Branch *parent = nullptr;
    const std::string *parentSub = nullptr;
};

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
    m_branches.push_back(std::make_unique<Branch>(this, ref, nodeName));
    return m_branches.back().get();
}

Branch *Doc::rootBranch(const std::string &name, TypeRef ref)
{
    auto it = m_roots.find(name);
    if (it != m_roots.end()) {
        Branch *b = it->second;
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
    return &*m_keys.insert(key).first;
}

int Doc::onUpdate(UpdateHandler handler)
{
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
    if (!m_transaction) {
        m_cleanups.push_back(std::make_unique<Transaction>(*this, origin, local));
        m_transaction = m_cleanups.back().get();
        initial = true;
    }
    std::exception_ptr error;
    try {
        f(*m_transaction);
    } catch (...) {
        error = std::current_exception();
    }
    if (initial) {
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
            if (!error)
                error = std::current_exception();
        }
    }
    m_cleanups.clear();
    if (error)
        std::rethrow_exception(error);
}

void Doc::cleanup(Transaction &t)
{
    std::exception_ptr error;
    auto guarded = [&](auto &&fn) {
        try {
            fn();
        } catch (...) {
            if (!error)
                error = std::current_exception();
        }
    };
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
        auto observers = type->observers;
        for (auto &observer : observers)
            guarded([&] { observer.second(*e); });
        if (!t.local && type->hasFormatting && (type->ref == TypeRef::Text || type->ref == TypeRef::XmlText))
            t.needFormattingCleanup = true;
    }
    for (auto &[type, events] : t.changedParentTypes) {
        if (type->deepObservers.empty() || type->isDeleted())
            continue;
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
        bool changedState = false;
        for (const auto &[client, clock] : t.afterState) {
            auto b = t.beforeState.find(client);
            if (b == t.beforeState.end() || b->second != clock)
                changedState = true;
        }
        if (changedState || !t.deleteSet.empty()) {
            Encoder enc;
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

void Doc::gcItem(Item *item, bool parentGCd)
{
    if (item->content.ref() == ContentRef::Type) {
        Branch *type = item->content.as<ContentType>().branch;
        for (Item *i = type->start; i;) {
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
        for (auto di = dels.rbegin(); di != dels.rend(); ++di) {
            uint64_t end = di->clock + di->len;
            for (size_t si = StructStore::findIndex(*structs, di->clock);
                 si < structs->size() && (*structs)[si]->id.clock < end; ++si) {
                Item *s = (*structs)[si];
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
            size_t mostRight = std::min(
                structs->size() - 1, 1 + StructStore::findIndex(*structs, di->clock + di->len - 1));
            for (int64_t si = int64_t(mostRight); si > 0 && (*structs)[size_t(si)]->id.clock >= di->clock;)
                si -= 1 + tryToMergeWithLefts(*structs, size_t(si));
        }
    }
}

namespace {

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
        || left->content.ref() != right->content.ref() || !left->content.mergeWith(right->content))
        return false;
    if (Branch *parent = left->parent) {
        for (auto &m : parent->markers) {
            if (m.p == right) {
                // right is going away: point the marker at the merged item
                m.p = left;
                if (!left->deleted() && left->countable())
                    m.index -= left->length;
            }
        }
    }
    if (right->flags & Item::Keep)
        left->flags |= Item::Keep;
    left->right = right->right;
    if (left->right)
        left->right->left = left;
    left->length += right->length;
    return true;
}

} // namespace

int Doc::tryToMergeWithLefts(std::vector<Item *> &structs, size_t pos)
{
    Item *right = structs[pos];
    Item *left = structs[pos - 1];
    size_t i = pos;
    for (; i > 0; right = left, left = i >= 2 ? structs[i - 2] : nullptr, --i) {
        if (left->deleted() == right->deleted() && left->isGC() == right->isGC() && mergeItems(left, right)) {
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

// ---- applying updates

void Doc::applyUpdate(const Bytes &update, const void *origin)
{
    applyUpdate(update.data(), update.size(), origin);
}

void Doc::applyUpdate(const uint8_t *data, size_t size, const void *origin)
{
    // Decode and check everything before the document is touched.
    Update u = Update::decode(data, size);
    size_t incoming = 0;
    for (const auto &entry : u.clients) {
        const uint64_t client = entry.first;
        const auto &refs = entry.second;
        incoming += refs.size();
        for (const auto &r : refs) {
            if (r.kind != StructRef::Kind::Item)
                continue;
            // A struct can only refer to its own client's earlier structs.
            auto early = [&](const std::optional<ID> &ref) {
                return !ref || ref->client != client || ref->clock < r.id.clock;
            };
            if (!early(r.origin) || !early(r.rightOrigin)
                || (r.parentKind == StructRef::Parent::Id && r.parentId.client == client
                    && r.parentId.clock >= r.id.clock))
                throw DecodeError("struct refers to a later struct of its own client");
        }
    }
    checkAgainstKnownStructs(u);
    size_t pending = 0;
    for (const auto &[client, refs] : m_pendingStructs)
        pending += refs.size();
    if (pending + incoming > m_pendingLimit && incoming > 0) {
        // Only refuse when the update would have to wait: check whether it continues known state.
        bool allContinue = true;
        for (const auto &[client, refs] : u.clients) {
            if (!refs.empty() && refs.front().id.clock > m_store.state(client))
                allContinue = false;
        }
        if (!allContinue)
            throw DecodeError("too many structs waiting for missing updates");
    }
    transact(
        [&](Transaction &t) {
            integrateUpdate(t, u);
            DeleteSet unapplied;
            applyDeleteSet(t, u.deleteSet, unapplied);
            if (!m_pendingDs.empty()) {
                DeleteSet previous = std::move(m_pendingDs);
                m_pendingDs = DeleteSet();
                applyDeleteSet(t, previous, unapplied);
            }
            unapplied.sortAndMerge();
            m_pendingDs = std::move(unapplied);
        },
        origin, false);
}

void Doc::checkAgainstKnownStructs(const Update &u) const
{
    // Structs we already have must carry the same content. If they do not, the update was made for another
    // document that happens to share a client id, and merging it would corrupt both.
    for (const auto &[client, refs] : u.clients) {
        auto it = m_store.clients().find(client);
        if (it == m_store.clients().end())
            continue;
        const auto &structs = it->second;
        uint64_t state = structs.back()->id.clock + structs.back()->length;
        for (const auto &r : refs) {
            if (r.kind != StructRef::Kind::Item || r.id.clock >= state)
                continue;
            const Item *known = structs[StructStore::findIndex(structs, r.id.clock)];
            if (known->isGC() || known->content.ref() == ContentRef::Deleted
                || r.content.ref() == ContentRef::Deleted)
                continue;
            if (known->content.ref() != r.content.ref())
                throw DecodeError("update does not belong to this document (content differs at a known id)");
            if (r.content.ref() == ContentRef::String) {
                const auto &mine = known->content.as<ContentString>().str;
                const auto &theirs = r.content.as<ContentString>().str;
                uint64_t offset = r.id.clock - known->id.clock;
                uint64_t n = std::min<uint64_t>(theirs.size(), mine.size() - offset);
                for (uint64_t k = 0; k < n; ++k) {
                    char16_t a = mine[size_t(offset + k)], b = theirs[size_t(k)];
                    // A surrogate pair split by an insertion turns into U+FFFD on one side only.
                    auto loose = [](char16_t c) { return c == 0xFFFD || (c >= 0xD800 && c <= 0xDFFF); };
                    if (a != b && !(loose(a) && loose(b)))
                        throw DecodeError(
                            "update does not belong to this document (content differs at a known id)");
                }
            }
        }
    }
}

void Doc::integrateUpdate(Transaction &t, Update &u)
{
    struct Cursor {
        std::vector<StructRef> refs;
        size_t i = 0;
    };
    std::map<uint64_t, Cursor> cursors;
    for (auto &[client, refs] : m_pendingStructs)
        cursors[client].refs = std::move(refs);
    m_pendingStructs.clear();
    for (auto &[client, refs] : u.clients) {
        auto &c = cursors[client].refs;
        if (c.empty()) {
            c = std::move(refs);
        } else {
            for (auto &r : refs)
                c.push_back(std::move(r));
            std::stable_sort(c.begin(), c.end(),
                [](const StructRef &a, const StructRef &b) { return a.id.clock < b.id.clock; });
        }
    }
    m_pendingMissing.clear();

    while (true) {
        std::vector<uint64_t> ids;
        for (auto &[client, c] : cursors) {
            if (c.i < c.refs.size())
                ids.push_back(client);
        }
        if (ids.empty())
            break;
        std::map<uint64_t, std::vector<StructRef>> rest;
        StateVector missing;
        size_t integrated = 0;
        auto updateMissing = [&](uint64_t client, uint64_t clock) {
            auto it = missing.find(client);
            if (it == missing.end() || it->second > clock)
                missing[client] = clock;
        };
        struct Entry {
            uint64_t client;
            size_t index;
        };
        std::vector<Entry> stack;
        auto addStackToRest = [&] {
            std::map<uint64_t, size_t> starts;
            for (const auto &e : stack) {
                auto it = starts.find(e.client);
                if (it == starts.end() || it->second > e.index)
                    starts[e.client] = e.index;
            }
            for (const auto &[client, start] : starts) {
                auto &c = cursors[client];
                auto &dst = rest[client];
                for (size_t k = start; k < c.refs.size(); ++k)
                    dst.push_back(std::move(c.refs[k]));
                c.i = c.refs.size();
            }
            stack.clear();
        };
        auto nextTarget = [&]() -> uint64_t * {
            while (!ids.empty()) {
                auto &c = cursors[ids.back()];
                if (c.i < c.refs.size())
                    return &ids.back();
                ids.pop_back();
            }
            return nullptr;
        };
        uint64_t *target = nextTarget();
        if (!target)
            break;
        Entry head { *target, cursors[*target].i++ };
        while (true) {
            StructRef &r = cursors[head.client].refs[head.index];
            if (r.kind != StructRef::Kind::Skip) {
                uint64_t client = r.id.client;
                uint64_t localClock = m_store.state(client);
                if (r.id.clock > localClock) {
                    // An earlier update from the same client is missing.
                    stack.push_back(head);
                    updateMissing(client, r.id.clock - 1);
                    addStackToRest();
                } else if (localClock - r.id.clock < r.length) {
                    uint64_t offset = localClock - r.id.clock;
                    // Find the first reference that is not present yet.
                    std::optional<uint64_t> missingClient;
                    if (r.kind == StructRef::Kind::Item) {
                        auto absent = [&](const std::optional<ID> &ref) {
                            return ref && ref->client != client && ref->clock >= m_store.state(ref->client);
                        };
                        if (absent(r.origin))
                            missingClient = r.origin->client;
                        else if (absent(r.rightOrigin))
                            missingClient = r.rightOrigin->client;
                        else if (r.parentKind == StructRef::Parent::Id && r.parentId.client != client
                            && r.parentId.clock >= m_store.state(r.parentId.client))
                            missingClient = r.parentId.client;
                    }
                    if (missingClient) {
                        stack.push_back(head);
                        auto it = cursors.find(*missingClient);
                        if (it == cursors.end() || it->second.i == it->second.refs.size()) {
                            updateMissing(*missingClient, m_store.state(*missingClient));
                            addStackToRest();
                        } else {
                            head = { *missingClient, it->second.i++ };
                            continue;
                        }
                    } else {
                        auto *item = new Item;
                        item->id = r.id;
                        item->length = r.length;
                        if (r.kind == StructRef::Kind::GC) {
                            item->flags = Item::GC | Item::Deleted;
                            item->content = Content::deleted(r.length);
                            if (offset > 0) {
                                item->id.clock += offset;
                                item->length -= offset;
                                item->content = Content::deleted(item->length);
                            }
                            m_store.add(item);
                        } else {
                            Resolved res;
                            if (r.origin) {
                                res.left = t.getItemCleanEnd(*r.origin);
                                item->origin = res.left->lastId();
                                item->flags |= Item::HasOrigin;
                            }
                            if (r.rightOrigin) {
                                res.right = t.getItemCleanStart(*r.rightOrigin);
                                item->rightOrigin = res.right->id;
                                item->flags |= Item::HasRightOrigin;
                            }
                            if (r.parentSub)
                                res.parentSub = intern(*r.parentSub);
                            if ((res.left && res.left->isGC()) || (res.right && res.right->isGC())) {
                                res.parent = nullptr;
                            } else if (r.parentKind == StructRef::Parent::None) {
                                if (res.left) {
                                    res.parent = res.left->parent;
                                    res.parentSub = res.left->parentSub;
                                } else if (res.right) {
                                    res.parent = res.right->parent;
                                    res.parentSub = res.right->parentSub;
                                }
                            } else if (r.parentKind == StructRef::Parent::Root) {
                                res.parent = rootBranch(r.parentName, TypeRef::Undefined);
                            } else {
                                Item *parentItem = m_store.find(r.parentId);
                                if (parentItem && !parentItem->isGC()
                                    && parentItem->content.ref() == ContentRef::Type)
                                    res.parent = parentItem->content.as<ContentType>().branch;
                            }
                            item->left = res.left;
                            item->right = res.right;
                            item->parent = res.parent;
                            item->parentSub = res.parentSub;
                            item->content = std::move(r.content);
                            if (item->content.countable())
                                item->flags |= Item::Countable;
                            t.integrate(item, offset);
                        }
                        ++integrated;
                    }
                }
                // else: already known, nothing to do
            }
            if (!stack.empty()) {
                head = stack.back();
                stack.pop_back();
            } else if (target && cursors[*target].i < cursors[*target].refs.size()) {
                head = { *target, cursors[*target].i++ };
            } else {
                target = nextTarget();
                if (!target)
                    break;
                head = { *target, cursors[*target].i++ };
            }
        }
        cursors.clear();
        bool retry = false;
        for (const auto &[client, clock] : missing) {
            if (clock < m_store.state(client))
                retry = true;
        }
        if (retry && integrated > 0 && !rest.empty()) {
            for (auto &[client, refs] : rest)
                cursors[client].refs = std::move(refs);
            continue;
        }
        m_pendingStructs = std::move(rest);
        m_pendingMissing = std::move(missing);
        break;
    }
}

void Doc::applyDeleteSet(Transaction &t, const DeleteSet &ds, DeleteSet &unapplied)
{
    for (const auto &[client, dels] : ds.clients()) {
        auto *structs = m_store.structs(client);
        uint64_t state = m_store.state(client);
        for (const auto &d : dels) {
            uint64_t clock = d.clock;
            uint64_t end = d.clock + d.len;
            if (d.len == 0)
                continue;
            if (clock >= state) {
                unapplied.add(client, clock, end - clock);
                continue;
            }
            if (state < end)
                unapplied.add(client, state, end - state);
            size_t index = StructStore::findIndex(*structs, clock);
            Item *s = (*structs)[index];
            if (!s->deleted() && s->id.clock < clock) {
                Item *right = t.split(s, clock - s->id.clock);
                structs->insert(structs->begin() + std::ptrdiff_t(index + 1), right);
                ++index;
            }
            while (index < structs->size()) {
                s = (*structs)[index++];
                if (s->id.clock >= end)
                    break;
                if (!s->deleted()) {
                    if (end < s->id.clock + s->length) {
                        Item *right = t.split(s, end - s->id.clock);
                        structs->insert(structs->begin() + std::ptrdiff_t(index), right);
                    }
                    t.deleteItem(s);
                }
            }
        }
    }
}

// ---- encoding

namespace {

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
    return enc.take();
}

Bytes Doc::encodeStateAsUpdate(const Bytes &encodedStateVector) const
{
    return encodeStateAsUpdate(decodeStateVector(encodedStateVector));
}

} // namespace ycrdt
