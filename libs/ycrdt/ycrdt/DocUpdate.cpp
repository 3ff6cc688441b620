// Reading updates into a document: structs are integrated in the order Yjs integrates them, what cannot be
// integrated yet waits as a pending update, and deletions of structs not yet known wait as a pending delete
// set.
#include "ycrdt/Doc.h"

#include "ycrdt/Error.h"

namespace ycrdt {

namespace {

// Where the integration stands in one client's structs of an update.
struct ClientCursor {
    std::vector<StructRef> *refs;
    size_t next = 0;
    bool movedToRest = false;

    bool exhausted() const { return movedToRest || next == refs->size(); }
};

struct QueueEntry {
    uint64_t client;
    size_t index;
};

// The structs of an update in the order Yjs integrates them: client by client from the highest id, each
// client's structs in clock order, with a detour to another client's structs when one depends on them. What
// cannot be integrated (a dependency is not in this update and not known) is moved to the rest.
class StructQueue {
public:
    explicit StructQueue(std::map<uint64_t, std::vector<StructRef>> &clients)
    {
        for (auto &[client, refs] : clients) {
            m_cursors.emplace(client, ClientCursor { &refs });
            m_clientsLeft.push_back(client); // ascending: taken from the back
        }
    }

    StructRef &at(const QueueEntry &e) { return (*m_cursors.at(e.client).refs)[e.index]; }

    std::optional<QueueEntry> first() { return takeFromNextClient(); }

    // After a struct: the one that waited for it, else the current client's next, else the next client's.
    std::optional<QueueEntry> next()
    {
        if (!m_waiting.empty()) {
            QueueEntry e = m_waiting.back();
            m_waiting.pop_back();
            return e;
        }
        if (m_current && !m_cursors.at(*m_current).exhausted())
            return take(*m_current);
        return takeFromNextClient();
    }

    void wait(const QueueEntry &e) { m_waiting.push_back(e); }

    // The next struct of the client a waiting struct depends on, if this update still has one.
    std::optional<QueueEntry> detourTo(uint64_t client)
    {
        auto it = m_cursors.find(client);
        if (it == m_cursors.end() || it->second.exhausted())
            return std::nullopt;
        return take(client);
    }

    void noteMissing(uint64_t client, uint64_t clock)
    {
        auto it = m_missing.find(client);
        if (it == m_missing.end() || it->second > clock)
            m_missing[client] = clock;
    }

    // The waiting structs cannot be integrated: they and the rest of their clients' structs become pending.
    void moveWaitingToRest()
    {
        for (const QueueEntry &e : m_waiting) {
            ClientCursor &c = m_cursors.at(e.client);
            auto &rest = m_rest[e.client];
            if (!c.movedToRest) {
                // From the client's last struct taken on (the one that could not be applied).
                rest.assign(c.refs->begin() + std::ptrdiff_t(c.next - 1), c.refs->end());
                c.movedToRest = true;
            } else {
                rest.assign(1, (*c.refs)[e.index]);
            }
            std::erase(m_clientsLeft, e.client);
        }
        m_waiting.clear();
    }

    // What is left over, as one update, with the lowest clock missing per client.
    std::optional<Doc::PendingStructs> rest()
    {
        if (m_rest.empty())
            return std::nullopt;
        Update u;
        size_t count = 0;
        for (auto &[client, refs] : m_rest)
            count += refs.size();
        u.clients = std::move(m_rest);
        return Doc::PendingStructs { std::move(m_missing), u.encode(), count };
    }

private:
    QueueEntry take(uint64_t client)
    {
        ClientCursor &c = m_cursors.at(client);
        return { client, c.next++ };
    }

    std::optional<QueueEntry> takeFromNextClient()
    {
        while (!m_clientsLeft.empty()) {
            uint64_t client = m_clientsLeft.back();
            if (!m_cursors.at(client).exhausted()) {
                m_current = client;
                return take(client);
            }
            m_clientsLeft.pop_back();
        }
        m_current.reset();
        return std::nullopt;
    }

    std::map<uint64_t, ClientCursor> m_cursors;
    std::vector<uint64_t> m_clientsLeft;
    std::optional<uint64_t> m_current;
    std::vector<QueueEntry> m_waiting;
    std::map<uint64_t, std::vector<StructRef>> m_rest;
    StateVector m_missing;
};

} // namespace

void Doc::applyUpdate(const Bytes &update, const void *origin)
{
    applyUpdate(update.data(), update.size(), origin);
}

void Doc::applyUpdate(const uint8_t *data, size_t size, const void *origin)
{
    // Decode and check everything before the document is touched.
    Update u = Update::decode(data, size);
    checkOwnClientOrder(u);
    checkAgainstKnownStructs(u);
    checkPendingLimit(u);
    transact([&](Transaction &t) { readUpdate(t, u); }, origin, false);
}

void Doc::checkOwnClientOrder(const Update &u)
{
    for (const auto &[client, refs] : u.clients) {
        for (const auto &r : refs) {
            if (r.kind != StructRef::Kind::Item)
                continue;
            // A struct can only refer to its own client's earlier structs.
            auto early = [&, client = client](const std::optional<ID> &ref) {
                return !ref || ref->client != client || ref->clock < r.id.clock;
            };
            if (!early(r.origin) || !early(r.rightOrigin)
                || (r.parentKind == StructRef::Parent::Id && r.parentId.client == client
                    && r.parentId.clock >= r.id.clock))
                throw DecodeError("struct refers to a later struct of its own client");
        }
    }
}

void Doc::checkPendingLimit(const Update &u) const
{
    size_t incoming = 0;
    for (const auto &[client, refs] : u.clients)
        incoming += refs.size();
    size_t pending = m_pendingStructs ? m_pendingStructs->count : 0;
    if (incoming == 0 || pending + incoming <= m_pendingLimit)
        return;
    // Only refuse when the update would have to wait: check whether it continues known state.
    for (const auto &[client, refs] : u.clients) {
        if (!refs.empty() && refs.front().id.clock > m_store.state(client))
            throw DecodeError("too many structs waiting for missing updates");
    }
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

void Doc::readUpdate(Transaction &t, Update &u)
{
    std::optional<PendingStructs> rest = integrateStructs(t, u);
    // Whether the structs that waited before can now go further: checked before this update's rest joins
    // them.
    bool retry = m_pendingStructs && pendingCanProgress();
    keepPending(std::move(rest));
    applyDeleteSets(t, u.deleteSet);
    if (retry)
        retryPending(t);
}

std::optional<Doc::PendingStructs> Doc::integrateStructs(Transaction &t, Update &u)
{
    StructQueue queue(u.clients);
    std::optional<QueueEntry> head = queue.first();
    while (head) {
        StructRef &r = queue.at(*head);
        if (r.kind != StructRef::Kind::Skip) {
            const uint64_t client = r.id.client;
            const uint64_t localClock = m_store.state(client);
            if (r.id.clock > localClock) {
                // An earlier struct of the same client is missing.
                queue.wait(*head);
                queue.noteMissing(client, r.id.clock - 1);
                queue.moveWaitingToRest();
            } else if (std::optional<uint64_t> missing = missingDependency(r)) {
                queue.wait(*head);
                if (std::optional<QueueEntry> detour = queue.detourTo(*missing)) {
                    head = detour;
                    continue;
                }
                queue.noteMissing(*missing, m_store.state(*missing));
                queue.moveWaitingToRest();
            } else if (uint64_t offset = localClock - r.id.clock; offset < r.length) {
                integrateStruct(t, r, offset);
                // Its content has moved into the document; should it ever be left over, it is a gap.
                r.kind = StructRef::Kind::Skip;
            } else if (r.kind == StructRef::Kind::Item) {
                // Known already. Yjs still looks its neighbours up, splitting them there; do the same so that
                // both end the transaction with the same structs.
                if (r.origin)
                    t.getItemCleanEnd(*r.origin);
                if (r.rightOrigin)
                    t.getItemCleanStart(*r.rightOrigin);
            }
        }
        head = queue.next();
    }
    return queue.rest();
}

std::optional<uint64_t> Doc::missingDependency(const StructRef &r) const
{
    if (r.kind != StructRef::Kind::Item)
        return std::nullopt;
    const uint64_t client = r.id.client;
    auto absent
        = [&](const ID &ref) { return ref.client != client && ref.clock >= m_store.state(ref.client); };
    if (r.origin && absent(*r.origin))
        return r.origin->client;
    if (r.rightOrigin && absent(*r.rightOrigin))
        return r.rightOrigin->client;
    if (r.parentKind == StructRef::Parent::Id && absent(r.parentId))
        return r.parentId.client;
    return std::nullopt;
}

void Doc::integrateStruct(Transaction &t, StructRef &r, uint64_t offset)
{
    auto *item = new Item;
    item->id = r.id;
    item->length = r.length;
    if (r.kind == StructRef::Kind::GC) {
        item->flags = Item::GC | Item::Deleted;
        item->id.clock += offset;
        item->length -= offset;
        item->content = Content::deleted(item->length);
        m_store.add(item);
        return;
    }
    Item *left = r.origin ? t.getItemCleanEnd(*r.origin) : nullptr;
    Item *right = r.rightOrigin ? t.getItemCleanStart(*r.rightOrigin) : nullptr;
    if (left) {
        item->origin = left->lastId();
        item->flags |= Item::HasOrigin;
    }
    if (right) {
        item->rightOrigin = right->id;
        item->flags |= Item::HasRightOrigin;
    }
    item->left = left;
    item->right = right;
    item->parentSub = r.parentSub ? intern(*r.parentSub) : nullptr;
    // Next to collected content the item's parent is gone too: it integrates as collected.
    if ((left && left->isGC()) || (right && right->isGC())) {
        item->parent = nullptr;
    } else if (r.parentKind == StructRef::Parent::None) {
        if (Item *neighbour = left ? left : right) {
            item->parent = neighbour->parent;
            item->parentSub = neighbour->parentSub;
        }
    } else if (r.parentKind == StructRef::Parent::Root) {
        item->parent = rootBranch(r.parentName, TypeRef::Undefined);
    } else {
        Item *parentItem = m_store.find(r.parentId);
        if (parentItem && !parentItem->isGC() && parentItem->content.ref() == ContentRef::Type)
            item->parent = parentItem->content.as<ContentType>().branch;
    }
    item->content = std::move(r.content);
    if (item->content.countable())
        item->flags |= Item::Countable;
    t.integrate(item, offset);
}

bool Doc::pendingCanProgress() const
{
    for (const auto &[client, clock] : m_pendingStructs->missing) {
        if (clock < m_store.state(client))
            return true;
    }
    return false;
}

void Doc::keepPending(std::optional<PendingStructs> rest)
{
    if (!rest)
        return;
    if (!m_pendingStructs) {
        m_pendingStructs = std::move(rest);
        return;
    }
    for (const auto &[client, clock] : rest->missing) {
        auto it = m_pendingStructs->missing.find(client);
        if (it == m_pendingStructs->missing.end() || it->second > clock)
            m_pendingStructs->missing[client] = clock;
    }
    m_pendingStructs->update = mergeUpdates({ m_pendingStructs->update, rest->update });
    m_pendingStructs->count += rest->count;
}

void Doc::retryPending(Transaction &t)
{
    Bytes update = std::move(m_pendingStructs->update);
    m_pendingStructs.reset();
    Update pending;
    try {
        pending = Update::decode(update);
    } catch (const DecodeError &) {
        return; // cannot happen for an update this document merged itself; dropping it is the safe answer
    }
    readUpdate(t, pending);
}

void Doc::applyDeleteSets(Transaction &t, const DeleteSet &incoming)
{
    // The update's deletions in the order they were written, then those that waited before. Yjs keeps the
    // latter encoded, so it reads them back from the highest client down.
    DeleteSet unapplied = applyDeleteSet(t, incoming, incoming.clientOrder());
    if (!m_pendingDs.empty()) {
        DeleteSet previous = std::move(m_pendingDs);
        m_pendingDs = DeleteSet();
        std::vector<uint64_t> highestFirst;
        for (auto it = previous.clients().rbegin(); it != previous.clients().rend(); ++it)
            highestFirst.push_back(it->first);
        unapplied.merge(applyDeleteSet(t, previous, highestFirst));
    }
    unapplied.sortAndMerge();
    m_pendingDs = std::move(unapplied);
}

DeleteSet Doc::applyDeleteSet(Transaction &t, const DeleteSet &ds, const std::vector<uint64_t> &clientOrder)
{
    DeleteSet unapplied;
    for (uint64_t client : clientOrder) {
        const auto &dels = ds.clients().at(client);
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
    return unapplied;
}

} // namespace ycrdt
