/*
 * Holds each client's items in a vector ordered by clock with no gaps, so a client's state is read
 * from its last item and lookups can search by clock. add enforces that continuity and records
 * clients in first-arrival order. A side map records the restored copy an undo manager made of an
 * item, which followRedone chases. The store deletes every item it holds when destroyed.
 */
#include "ycrdt/StructStore.h"

#include "ycrdt/Error.h"

#include <optional>

namespace ycrdt {

StructStore::~StructStore()
{
    for (auto &[client, structs] : m_clients) {
        for (Item *item : structs)
            delete item;
    }
}

uint64_t StructStore::state(uint64_t client) const
{
    // An item at clock 10 with length 5 gives state 15.
    auto it = m_clients.find(client);
    if (it == m_clients.end() || it->second.empty())
        return 0;
    const Item *last = it->second.back();
    return last->id.clock + last->length;
}

StateVector StructStore::stateVector() const
{
    StateVector sv;
    for (const auto &[client, structs] : m_clients) {
        if (!structs.empty())
            sv[client] = structs.back()->id.clock + structs.back()->length;
    }
    return sv;
}

std::vector<Item *> *StructStore::structs(uint64_t client)
{
    auto it = m_clients.find(client);
    return it == m_clients.end() ? nullptr : &it->second;
}

void StructStore::add(Item *item)
{
    // try_emplace inserts only for a new client, so clientOrder lists each client once.
    auto [it, added] = m_clients.try_emplace(item->id.client);
    if (added)
        m_clientOrder.push_back(item->id.client);
    auto &structs = it->second;
    if (!structs.empty()) {
        const Item *last = structs.back();
        // A gap or an overlap throws before the item is stored.
        if (last->id.clock + last->length != item->id.clock)
            throw UsageError("struct does not continue its client's sequence");
    }
    structs.push_back(item);
}

std::optional<ID> StructStore::redone(const Item *item) const
{
    if (!item->isRedone())
        return std::nullopt;
    // at throws if the flag was set without a map entry; setRedone sets both together.
    return m_redone.at(item);
}

void StructStore::setRedone(Item *item, ID copy)
{
    item->flags |= Item::Redone;
    m_redone[item] = copy;
}

std::pair<Item *, uint64_t> StructStore::followRedone(ID id)
{
    Item *item = nullptr;
    uint64_t diff = 0;
    std::optional<ID> next = id;
    // Each round finds the item holding the id, then moves to its restored copy and carries the
    // offset over. Clock 7 in an item starting at 5 gives diff 2, so the copy's start id plus 2 is
    // looked up next. The loop stops at an item without a copy or at a collected one.
    do {
        if (diff > 0)
            next->clock += diff;
        item = find(*next);
        diff = next->clock - item->id.clock;
        next = redone(item);
    } while (next && !item->isGC());
    return { item, diff };
}

size_t StructStore::findIndex(const std::vector<Item *> &structs, uint64_t clock)
{
    // Expects a non-empty vector, and a clock below the client's state.
    size_t left = 0;
    size_t right = structs.size() - 1;
    const Item *mid = structs[right];
    if (mid->id.clock <= clock)
        return right; // the common case: the latest struct of the client
    // Pivot on the clock's share of the range: clocks are spread fairly evenly over the structs.
    uint64_t end = mid->id.clock + mid->length - 1;
    // If the last struct ends at clock 99 and right is 10, clock 45 pivots at index 4.
    size_t midIndex = end == 0 ? 0 : size_t((double(clock) / double(end)) * double(right));
    if (midIndex > right)
        midIndex = right;
    while (left <= right) {
        mid = structs[midIndex];
        uint64_t midClock = mid->id.clock;
        if (midClock <= clock) {
            if (clock < midClock + mid->length)
                return midIndex;
            left = midIndex + 1;
        } else {
            // Stops right from wrapping below zero.
            if (midIndex == 0)
                break;
            right = midIndex - 1;
        }
        // After the first guess, the search is a plain binary search.
        midIndex = (left + right) / 2;
    }
    throw UsageError("clock not found in the struct store");
}

Item *StructStore::find(const ID &id)
{
    auto *s = structs(id.client);
    // An unknown client, or a clock at or after the state, returns null instead of throwing.
    if (!s || s->empty())
        return nullptr;
    const Item *last = s->back();
    if (id.clock >= last->id.clock + last->length)
        return nullptr;
    return (*s)[findIndex(*s, id.clock)];
}

} // namespace ycrdt
