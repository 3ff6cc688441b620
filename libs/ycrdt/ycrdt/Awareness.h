#pragma once

#include "ycrdt/Any.h"
#include "ycrdt/Encoder.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace ycrdt {

// Presence information (cursor, name, ...) per client, as a JSON state with a clock. States not renewed
// within the outdated timeout (30 s) are dropped; the owner calls removeOutdated() from a timer, so this
// class itself starts no threads or timers. Times are milliseconds from the injected clock.
class Awareness {
public:
    struct Changes {
        std::vector<uint64_t> added;
        std::vector<uint64_t> updated;
        std::vector<uint64_t> removed;
        bool empty() const { return added.empty() && updated.empty() && removed.empty(); }
    };
    struct Meta {
        uint64_t clock = 0;
        uint64_t lastUpdated = 0;
    };
    static constexpr uint64_t DefaultOutdatedTimeout = 30000;

    // nowMs: the clock for timestamps (milliseconds); the system clock when not given.
    explicit Awareness(uint64_t clientId, std::function<uint64_t()> nowMs = {});

    uint64_t clientId() const { return m_clientId; }
    void setClock(std::function<uint64_t()> nowMs) { m_now = std::move(nowMs); }
    void setOutdatedTimeout(uint64_t ms) { m_timeout = ms; }

    std::optional<Any> localState() const;
    // nullopt removes the local state (as when leaving).
    void setLocalState(std::optional<Any> state);
    void setLocalStateField(const std::string &field, const Any &value);
    const std::map<uint64_t, Any> &states() const { return m_states; }
    const std::map<uint64_t, Meta> &meta() const { return m_meta; }
    std::vector<uint64_t> clients() const;

    Bytes encodeUpdate(const std::vector<uint64_t> &clients) const;
    // Applies a remote update; throws DecodeError on malformed input (nothing is applied then).
    Changes applyUpdate(const Bytes &update);
    void removeStates(const std::vector<uint64_t> &clients);
    // Renews the local state when half the timeout has passed and drops remote states past it; returns
    // the clients removed.
    std::vector<uint64_t> removeOutdated(uint64_t nowMs);

    // Called with (changes, local) when states were added, changed in content, or removed.
    int onChange(std::function<void(const Changes &, bool local)> fn);
    // Called with (changes, local) on every update, including renewals that change nothing.
    int onUpdate(std::function<void(const Changes &, bool local)> fn);
    void off(int id);

private:
    uint64_t now() const { return m_now ? m_now() : defaultNow(); }
    static uint64_t defaultNow();
    void notify(const Changes &change, const Changes &update, bool local);

    uint64_t m_clientId;
    uint64_t m_timeout = DefaultOutdatedTimeout;
    std::function<uint64_t()> m_now;
    std::map<uint64_t, Any> m_states;
    std::map<uint64_t, Meta> m_meta;
    int m_lastId = 0;
    std::vector<std::pair<int, std::function<void(const Changes &, bool)>>> m_changeHandlers;
    std::vector<std::pair<int, std::function<void(const Changes &, bool)>>> m_updateHandlers;
};

} // namespace ycrdt
