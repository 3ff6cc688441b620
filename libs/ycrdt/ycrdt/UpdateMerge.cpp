// Merging and diffing of encoded updates, step for step as Yjs does it, so that the bytes agree with what a
// Yjs peer or relay produces from the same input.
#include "ycrdt/Update.h"

#include <algorithm>

namespace ycrdt {

namespace {

uint64_t endOf(const StructRef &s)
{
    return s.id.clock + s.length;
}

// Walks an update's structs in wire order, optionally passing over Skips.
class StructReader {
public:
    StructReader(const std::vector<StructRef> &structs, bool filterSkips)
        : m_structs(&structs)
        , m_filterSkips(filterSkips)
    {
        settle();
    }
    const StructRef *curr() const { return m_pos < m_structs->size() ? &(*m_structs)[m_pos] : nullptr; }
    const StructRef *next()
    {
        ++m_pos;
        settle();
        return curr();
    }

private:
    void settle()
    {
        while (m_filterSkips && curr() && curr()->kind == StructRef::Kind::Skip)
            ++m_pos;
    }

    const std::vector<StructRef> *m_structs;
    size_t m_pos = 0;
    bool m_filterSkips;
};

// Writes structs in client runs; a run's struct count is only known at its end, so runs are buffered.
class RunWriter {
public:
    void write(const StructRef &s, uint64_t offset)
    {
        if (m_written > 0 && m_client != s.id.client)
            flush();
        if (m_written == 0) {
            m_client = s.id.client;
            m_run.writeVarUint(s.id.client);
            m_run.writeVarUint(s.id.clock + offset);
        }
        s.write(m_run, offset);
        ++m_written;
    }
    void finish(Encoder &out)
    {
        flush();
        out.writeVarUint(m_runs.size());
        for (const auto &[count, bytes] : m_runs) {
            out.writeVarUint(count);
            out.writeRaw(bytes.data(), bytes.size());
        }
    }

private:
    void flush()
    {
        if (m_written == 0)
            return;
        m_runs.emplace_back(m_written, m_run.take());
        m_run = Encoder();
        m_written = 0;
    }

    Encoder m_run;
    uint64_t m_client = 0;
    size_t m_written = 0;
    std::vector<std::pair<size_t, Bytes>> m_runs;
};

// Array.prototype.sort as V8 runs it on short arrays (one run, then binary insertion). Yjs orders its
// readers with a comparator that is not consistent when a GC and an item start at the same id, so the
// order it ends with, and therefore which of the two is written, depends on exactly this algorithm.
template <typename T, typename Compare> void sortAsV8(std::vector<T> &v, Compare compare)
{
    const size_t n = v.size();
    if (n < 2)
        return;
    size_t run = 2;
    bool descending = compare(v[1], v[0]) < 0;
    for (size_t i = 2; i < n; ++i) {
        int order = compare(v[i], v[i - 1]);
        if (descending ? order >= 0 : order < 0)
            break;
        ++run;
    }
    if (descending)
        std::reverse(v.begin(), v.begin() + std::ptrdiff_t(run));
    for (size_t start = run; start < n; ++start) {
        T pivot = v[start];
        size_t left = 0, right = start;
        while (left < right) {
            size_t mid = left + ((right - left) >> 1);
            if (compare(pivot, v[mid]) < 0)
                right = mid;
            else
                left = mid + 1;
        }
        for (size_t p = start; p > left; --p)
            v[p] = v[p - 1];
        v[left] = pivot;
    }
}

// Two adjacent collected ranges (or two gaps) become one; items are never joined while merging updates.
bool mergeAdjacent(StructRef &left, const StructRef &right)
{
    if (left.kind == StructRef::Kind::Item || left.kind != right.kind)
        return false;
    left.length += right.length;
    return true;
}

StructRef skipOf(uint64_t client, uint64_t clock, uint64_t length)
{
    StructRef skip;
    skip.kind = StructRef::Kind::Skip;
    skip.id = { client, clock };
    skip.length = length;
    return skip;
}

} // namespace

Bytes mergeUpdates(const std::vector<Bytes> &updates)
{
    if (updates.size() == 1)
        return updates.front();
    std::vector<WireUpdate> decoded;
    decoded.reserve(updates.size());
    for (const auto &b : updates)
        decoded.push_back(WireUpdate::decode(b));
    std::vector<StructReader> storage;
    storage.reserve(decoded.size());
    for (const auto &u : decoded)
        storage.emplace_back(u.structs, true);
    std::vector<StructReader *> readers;
    for (auto &r : storage)
        readers.push_back(&r);

    // Higher clients first, then by clock.
    auto compare = [](const StructReader *a, const StructReader *b) -> int {
        const StructRef &x = *a->curr();
        const StructRef &y = *b->curr();
        if (x.id.client == y.id.client) {
            if (x.id.clock == y.id.clock)
                return x.kind == y.kind ? 0 : -1;
            return x.id.clock < y.id.clock ? -1 : 1;
        }
        return y.id.client < x.id.client ? -1 : 1;
    };

    std::optional<StructRef> currWrite;
    RunWriter writer;
    while (true) {
        std::erase_if(readers, [](const StructReader *r) { return !r->curr(); });
        sortAsV8(readers, compare);
        if (readers.empty())
            break;
        StructReader &reader = *readers.front();
        const uint64_t firstClient = reader.curr()->id.client;
        if (currWrite) {
            const StructRef *curr = reader.curr();
            bool iterated = false;
            // Pass over what has been written already (higher clients were written first).
            while (curr && endOf(*curr) <= endOf(*currWrite) && curr->id.client >= currWrite->id.client) {
                curr = reader.next();
                iterated = true;
            }
            if (!curr || curr->id.client != firstClient || (iterated && curr->id.clock > endOf(*currWrite)))
                continue; // another reader may hold what comes next
            if (firstClient != currWrite->id.client) {
                writer.write(*currWrite, 0);
                currWrite = *curr;
                reader.next();
            } else if (endOf(*currWrite) < curr->id.clock) {
                // A gap: written as a Skip.
                if (currWrite->kind == StructRef::Kind::Skip) {
                    currWrite->length = endOf(*curr) - currWrite->id.clock;
                } else {
                    writer.write(*currWrite, 0);
                    uint64_t gap = curr->id.clock - endOf(*currWrite);
                    currWrite = skipOf(firstClient, endOf(*currWrite), gap);
                }
            } else {
                uint64_t overlap = endOf(*currWrite) - curr->id.clock;
                StructRef candidate = *curr;
                if (overlap > 0) {
                    if (currWrite->kind == StructRef::Kind::Skip)
                        currWrite->length -= overlap; // keep the struct, it says more than the gap
                    else
                        candidate = curr->sliced(overlap);
                }
                if (!mergeAdjacent(*currWrite, candidate)) {
                    writer.write(*currWrite, 0);
                    currWrite = std::move(candidate);
                    reader.next();
                }
            }
        } else {
            currWrite = *reader.curr();
            reader.next();
        }
        for (const StructRef *next = reader.curr(); next && next->id.client == firstClient
             && next->id.clock == endOf(*currWrite) && next->kind != StructRef::Kind::Skip;
             next = reader.next()) {
            writer.write(*currWrite, 0);
            currWrite = *next;
        }
    }
    if (currWrite)
        writer.write(*currWrite, 0);
    Encoder out;
    writer.finish(out);
    DeleteSet ds;
    for (const auto &u : decoded)
        ds.merge(u.deleteSet);
    ds.write(out);
    return out.take();
}

Bytes diffUpdate(const Bytes &update, const StateVector &sv)
{
    WireUpdate u = WireUpdate::decode(update);
    StructReader reader(u.structs, false);
    RunWriter writer;
    while (const StructRef *curr = reader.curr()) {
        const uint64_t client = curr->id.client;
        auto known = sv.find(client);
        const uint64_t svClock = known == sv.end() ? 0 : known->second;
        if (curr->kind == StructRef::Kind::Skip) {
            reader.next(); // a run does not start with a gap
            continue;
        }
        if (endOf(*curr) > svClock) {
            writer.write(*curr, svClock > curr->id.clock ? svClock - curr->id.clock : 0);
            for (curr = reader.next(); curr && curr->id.client == client; curr = reader.next())
                writer.write(*curr, 0);
        } else {
            while (curr && curr->id.client == client && endOf(*curr) <= svClock)
                curr = reader.next();
        }
    }
    Encoder out;
    writer.finish(out);
    u.deleteSet.write(out);
    return out.take();
}

} // namespace ycrdt
