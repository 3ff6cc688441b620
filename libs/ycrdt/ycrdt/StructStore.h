#pragma once

#include "ycrdt/Id.h"
#include "ycrdt/Item.h"

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ycrdt {

// All structs of a document, per client in clock order, with no gaps. Owns the items.
class StructStore {
public:
    StructStore() = default;
    StructStore(const StructStore &) = delete;
    StructStore &operator=(const StructStore &) = delete;
    ~StructStore();

    uint64_t state(uint64_t client) const;
    StateVector stateVector() const;
    std::vector<Item *> *structs(uint64_t client);
    const std::unordered_map<uint64_t, std::vector<Item *>> &clients() const { return m_clients; }
    std::unordered_map<uint64_t, std::vector<Item *>> &clients() { return m_clients; }

    // The clients in the order their first struct arrived (the order Yjs iterates a document's clients in).
    const std::vector<uint64_t> &clientOrder() const { return m_clientOrder; }

    // Appends a struct that continues its client's sequence.
    void add(Item *item);
    // Index of the struct holding the clock; the clock must be below the client's state.
    static size_t findIndex(const std::vector<Item *> &structs, uint64_t clock);
    Item *find(const ID &id);
    // The copy an undo manager restored an item's content as. Kept beside the items, not in them: few items
    // are ever restored, and every item would pay for the field.
    std::optional<ID> redone(const Item *item) const;
    void setRedone(Item *item, ID copy);

    // The item holding the id, followed through the copies an undo manager restored it as, and the offset
    // of the id inside that item.
    std::pair<Item *, uint64_t> followRedone(ID id);

private:
    std::unordered_map<uint64_t, std::vector<Item *>> m_clients;
    std::vector<uint64_t> m_clientOrder;
    std::unordered_map<const Item *, ID> m_redone;
};

} // namespace ycrdt
