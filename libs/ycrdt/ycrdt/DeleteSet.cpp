/*
 * Keeps deleted id ranges per client in a std::map, plus a list of the clients in the order they
 * were first seen. add, merge's concatenation and read append ranges unsorted. contains
 * binary-searches and relies on sortAndMerge having made each client's ranges sorted and
 * non-overlapping. write emits the clients in descending id order as varuints.
 */
#include "ycrdt/DeleteSet.h"

#include "ycrdt/Error.h"

#include <algorithm>

namespace ycrdt {

void DeleteSet::add(uint64_t client, uint64_t clock, uint64_t len)
{
    // Zero-length ranges are dropped, so they never create a map entry or an order slot for the
    // client.
    if (len == 0)
        return;
    rangesOf(client).push_back({ clock, len });
}

std::vector<DeleteRange> &DeleteSet::rangesOf(uint64_t client)
{
    // try_emplace inserts an empty vector only for a new client, and only then is the client
    // recorded in m_order, so each client appears there once.
    auto [it, inserted] = m_clients.try_emplace(client);
    if (inserted)
        m_order.push_back(client);
    return it->second;
}

void DeleteSet::sortAndMerge()
{
    for (auto &[client, dels] : m_clients) {
        std::sort(dels.begin(), dels.end(),
            [](const DeleteRange &a, const DeleteRange &b) { return a.clock < b.clock; });
        // j counts the ranges kept so far. Each sorted range either extends the last kept one or
        // is copied into slot j. Example: [0,3), [2,5), [5,6), [8,9) become [0,6), [8,9), because
        // touching ranges merge as well as overlapping ones.
        size_t j = 1;
        for (size_t i = 1; i < dels.size(); ++i) {
            DeleteRange &left = dels[j - 1];
            const DeleteRange &right = dels[i];
            if (left.clock + left.len >= right.clock) {
                // max keeps left's length when right lies wholly inside it.
                left.len = std::max(left.len, right.clock + right.len - left.clock);
            } else {
                dels[j++] = right;
            }
        }
        if (!dels.empty())
            dels.resize(j);
    }
}

void DeleteSet::merge(const DeleteSet &other)
{
    for (uint64_t client : other.m_order) {
        const auto &dels = other.m_clients.at(client);
        auto &mine = rangesOf(client);
        mine.insert(mine.end(), dels.begin(), dels.end());
    }
    sortAndMerge();
}

bool DeleteSet::contains(const ID &id) const
{
    auto it = m_clients.find(id.client);
    if (it == m_clients.end())
        return false;
    const auto &dels = it->second;
    // Ranges are sorted: find the last one starting at or before the clock.
    auto pos = std::upper_bound(dels.begin(), dels.end(), id.clock,
        [](uint64_t clock, const DeleteRange &r) { return clock < r.clock; });
    if (pos == dels.begin())
        return false;
    --pos;
    // Example: a range with clock 5 and len 3 covers 5, 6 and 7, so clock 8 is not contained.
    return id.clock < pos->clock + pos->len;
}

void DeleteSet::write(Encoder &enc) const
{
    enc.writeVarUint(m_clients.size());
    for (auto it = m_clients.rbegin(); it != m_clients.rend(); ++it) {
        enc.writeVarUint(it->first);
        enc.writeVarUint(it->second.size());
        // Ranges are written in stored order, so the set should be sorted and merged first if the
        // sorted form is wanted.
        for (const auto &r : it->second) {
            enc.writeVarUint(r.clock);
            enc.writeVarUint(r.len);
        }
    }
}

DeleteSet DeleteSet::read(Decoder &dec)
{
    DeleteSet ds;
    uint64_t numClients = dec.readVarUint();
    // Each client entry takes at least one byte, so a count above the remaining bytes is rejected
    // before the loop.
    if (numClients > dec.remaining())
        throw DecodeError("declared length exceeds the data");
    for (uint64_t i = 0; i < numClients; ++i) {
        uint64_t client = dec.readVarUint();
        uint64_t n = dec.readVarUint();
        if (n > dec.remaining())
            throw DecodeError("declared length exceeds the data");
        // A client listed with no ranges is skipped and gets no place in the client order.
        if (n == 0)
            continue;
        auto &dels = ds.rangesOf(client);
        dels.reserve(dels.size() + size_t(n));
        for (uint64_t k = 0; k < n; ++k) {
            uint64_t clock = dec.readVarUint();
            uint64_t len = dec.readVarUint();
            if (clock + len > Decoder::MaxSafeInteger)
                throw DecodeError("delete range out of range");
            dels.push_back({ clock, len });
        }
    }
    // The ranges are returned as read, without calling sortAndMerge, so they may be unsorted or
    // overlapping until the caller sorts and merges them.
    return ds;
}

} // namespace ycrdt
