#pragma once

#include "ycrdt/Decoder.h"
#include "ycrdt/Encoder.h"
#include "ycrdt/Id.h"

#include <map>
#include <vector>

namespace ycrdt {

struct DeleteRange {
    uint64_t clock = 0;
    uint64_t len = 0;
    friend bool operator==(const DeleteRange &a, const DeleteRange &b) = default;
};

// The ids deleted, as clock ranges per client. After sortAndMerge() the ranges of each client are sorted and
// do not touch or overlap. The set also remembers the order in which its clients first appeared: Yjs walks a
// transaction's deletions in that order, and the formatting clean-up after a remote change depends on it.
class DeleteSet {
public:
    void add(uint64_t client, uint64_t clock, uint64_t len);
    void sortAndMerge();
    void merge(const DeleteSet &other); // adds other's ranges, then sorts and merges
    bool contains(const ID &id) const;
    bool empty() const { return m_clients.empty(); }
    const std::map<uint64_t, std::vector<DeleteRange>> &clients() const { return m_clients; }
    // The clients in the order they were first added (or read from the wire).
    const std::vector<uint64_t> &clientOrder() const { return m_order; }

    // Clients in descending order, as Yjs writes them.
    void write(Encoder &enc) const;
    static DeleteSet read(Decoder &dec);

    friend bool operator==(const DeleteSet &a, const DeleteSet &b) { return a.m_clients == b.m_clients; }

private:
    std::vector<DeleteRange> &rangesOf(uint64_t client);

    std::map<uint64_t, std::vector<DeleteRange>> m_clients;
    std::vector<uint64_t> m_order;
};

} // namespace ycrdt
