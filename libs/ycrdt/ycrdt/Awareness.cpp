/*
 * Tracks a presence state for each client id, with a clock and a last-update time for each client
 * kept in m_meta. Local edits go through setLocalState, which advances our own clock. Remote
 * updates (a count, then client, clock and JSON state for each entry) are accepted only with a
 * newer clock, or with an equal clock that removes a state. removeOutdated drops peers that have
 * not been heard from within m_timeout. Change handlers hear only additions, removals and content
 * changes, while update handlers also hear refreshes.
 */
#include "ycrdt/Awareness.h"

#include "ycrdt/Decoder.h"
#include "ycrdt/Error.h"

#include <chrono>

namespace ycrdt {

Awareness::Awareness(uint64_t clientId, std::function<uint64_t()> nowMs)
    : m_clientId(clientId)
    , m_now(std::move(nowMs))
{
    // Starts present with an empty object at clock 0. No handler exists yet, so this first
    // notification reaches no one.
    setLocalState(Any(Any::ObjectT {}));
}

uint64_t Awareness::defaultNow()
{
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

std::optional<Any> Awareness::localState() const
{
    auto it = m_states.find(m_clientId);
    if (it == m_states.end())
        return std::nullopt;
    return it->second;
}

std::vector<uint64_t> Awareness::clients() const
{
    std::vector<uint64_t> out;
    for (const auto &[id, state] : m_states)
        out.push_back(id);
    return out;
}

// The handler lists are copied before iterating, so a handler may call onChange or off without
// breaking the loop. A handler removed during the loop still runs for this event.
void Awareness::notify(const Changes &change, const Changes &update, bool local)
{
    if (!change.empty()) {
        auto handlers = m_changeHandlers;
        for (auto &[id, fn] : handlers)
            fn(change, local);
    }
    if (!update.empty()) {
        auto handlers = m_updateHandlers;
        for (auto &[id, fn] : handlers)
            fn(update, local);
    }
}

void Awareness::setLocalState(std::optional<Any> state)
{
    auto metaIt = m_meta.find(m_clientId);
    // The first call gives clock 0 and each later call adds one; the constructor takes 0, so the
    // next setLocalState writes 1.
    uint64_t clock = metaIt == m_meta.end() ? 0 : metaIt->second.clock + 1;
    // Read before the write so that an addition can be told apart from an update.
    std::optional<Any> prev = localState();
    if (state)
        m_states[m_clientId] = *state;
    else
        m_states.erase(m_clientId);
    m_meta[m_clientId] = { clock, now() };
    Changes change, update;
    if (!state) {
        change.removed.push_back(m_clientId);
        update.removed.push_back(m_clientId);
    } else if (!prev) {
        change.added.push_back(m_clientId);
        update.added.push_back(m_clientId);
    } else {
        update.updated.push_back(m_clientId);
        if (!(*prev == *state))
            change.updated.push_back(m_clientId);
    }
    // Like y-protocols, local changes always report an update, even when nothing else changed.
    if (update.empty())
        update.updated.push_back(m_clientId);
    notify(change, update, true);
}

void Awareness::setLocalStateField(const std::string &field, const Any &value)
{
    auto state = localState();
    if (!state)
        return;
    Any::ObjectT o = state->toObject();
    bool found = false;
    for (auto &[k, v] : o) {
        if (k == field) {
            v = value;
            found = true;
        }
    }
    if (!found)
        o.emplace_back(field, value);
    setLocalState(Any(std::move(o)));
}

// Clients without a state are encoded as "null", which peers treat as a removal. A client with no
// meta entry is sent clock 0.
Bytes Awareness::encodeUpdate(const std::vector<uint64_t> &clients) const
{
    Encoder enc;
    enc.writeVarUint(clients.size());
    for (uint64_t client : clients) {
        auto st = m_states.find(client);
        auto meta = m_meta.find(client);
        enc.writeVarUint(client);
        enc.writeVarUint(meta == m_meta.end() ? 0 : meta->second.clock);
        enc.writeVarString(
            std::string_view(st == m_states.end() ? std::string("null") : st->second.toJson()));
    }
    return enc.take();
}

Awareness::Changes Awareness::applyUpdate(const Bytes &update)
{
    // Decode everything first so a malformed update changes nothing.
    struct Entry {
        uint64_t client;
        uint64_t clock;
        Any state;
    };
    std::vector<Entry> entries;
    Decoder dec(update);
    uint64_t len = dec.readVarUint();
    // Each entry needs at least one byte, so a count larger than the remaining bytes is rejected
    // before any looping.
    if (len > dec.remaining())
        throw DecodeError("declared length exceeds the data");
    for (uint64_t i = 0; i < len; ++i) {
        Entry e;
        e.client = dec.readVarUint();
        e.clock = dec.readVarUint();
        e.state = Any::fromJson(dec.readVarString());
        entries.push_back(std::move(e));
    }
    uint64_t timestamp = now();
    Changes change, upd;
    for (auto &e : entries) {
        auto metaIt = m_meta.find(e.client);
        bool hadMeta = metaIt != m_meta.end();
        uint64_t currClock = hadMeta ? metaIt->second.clock : 0;
        auto prevIt = m_states.find(e.client);
        bool hasState = prevIt != m_states.end();
        Any prev = hasState ? prevIt->second : Any();
        // Example with our clock at 3: an entry at clock 3 with a state is ignored, an entry at
        // clock 3 with null removes an existing state, and any entry at clock 4 is applied.
        if (!(currClock < e.clock || (currClock == e.clock && e.state.isNull() && hasState)))
            continue;
        uint64_t clock = e.clock;
        if (e.state.isNull()) {
            // Our own clock is set one past the peer's, so our next encoded state outranks the
            // removal.
            if (e.client == m_clientId && localState()) {
                // A peer removed our state: keep it and announce that we are still here.
                ++clock;
            } else {
                m_states.erase(e.client);
            }
        } else {
            m_states[e.client] = e.state;
        }
        m_meta[e.client] = { clock, timestamp };
        // An unknown client arriving with null is recorded in m_meta but reported in neither list.
        if (!hadMeta && !e.state.isNull()) {
            change.added.push_back(e.client);
            upd.added.push_back(e.client);
        } else if (hadMeta && e.state.isNull()) {
            change.removed.push_back(e.client);
            upd.removed.push_back(e.client);
        } else if (!e.state.isNull()) {
            // A known client that had been removed and now returns is reported as updated, not
            // added.
            if (!(e.state == prev) || !hasState)
                change.updated.push_back(e.client);
            upd.updated.push_back(e.client);
        }
    }
    notify(change, upd, false);
    return change;
}

// Only clients that actually had a state are reported. Only our own clock is advanced, so that
// peers accept the removal. The same set is passed to both handler lists.
void Awareness::removeStates(const std::vector<uint64_t> &clients)
{
    Changes change;
    for (uint64_t client : clients) {
        if (!m_states.count(client))
            continue;
        m_states.erase(client);
        if (client == m_clientId) {
            auto &meta = m_meta[client];
            meta = { meta.clock + 1, now() };
        }
        change.removed.push_back(client);
    }
    notify(change, change, false);
}

std::vector<uint64_t> Awareness::removeOutdated(uint64_t nowMs)
{
    auto local = localState();
    // std::min keeps the unsigned subtraction from wrapping when lastUpdated is later than nowMs,
    // so such a client counts as 0 ms old. Our own state is renewed once half the timeout has
    // passed.
    if (local && m_timeout / 2 <= nowMs - std::min(nowMs, m_meta[m_clientId].lastUpdated))
        setLocalState(*local); // renew our own clock before peers drop us
    std::vector<uint64_t> remove;
    // Clients are only collected while iterating m_meta; removal happens after the loop.
    for (const auto &[client, meta] : m_meta) {
        if (client != m_clientId && m_timeout <= nowMs - std::min(nowMs, meta.lastUpdated)
            && m_states.count(client))
            remove.push_back(client);
    }
    if (!remove.empty())
        removeStates(remove);
    return remove;
}

int Awareness::onChange(std::function<void(const Changes &, bool)> fn)
{
    // Both lists draw ids from the same counter, so off(id) needs no list hint and clears
    // whichever list holds the id.
    m_changeHandlers.emplace_back(++m_lastId, std::move(fn));
    return m_lastId;
}

int Awareness::onUpdate(std::function<void(const Changes &, bool)> fn)
{
    m_updateHandlers.emplace_back(++m_lastId, std::move(fn));
    return m_lastId;
}

void Awareness::off(int id)
{
    std::erase_if(m_changeHandlers, [&](const auto &p) { return p.first == id; });
    std::erase_if(m_updateHandlers, [&](const auto &p) { return p.first == id; });
}

} // namespace ycrdt
