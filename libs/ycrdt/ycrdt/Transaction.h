#pragma once

#include "ycrdt/DeleteSet.h"
#include "ycrdt/Id.h"
#include "ycrdt/Item.h"

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace ycrdt {

class Branch;
class Doc;
class Event;

// What a transaction changed in one type: its list (childList) and/or some of its keys.
struct ChangedSubs {
    bool childList = false;
    std::set<std::string> keys;
};

// A unit of change. Every edit happens inside one; when the outermost ends, observers are told, deleted
// content is collected, adjacent structs are merged and the update event fires.
class Transaction {
public:
    Transaction(Doc &doc, const void *origin, bool local);
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    ~Transaction();

    Doc &doc;
    const void *origin;
    bool local;
    StateVector beforeState;
    StateVector afterState;
    DeleteSet deleteSet;
    std::vector<ID> mergeStructs;
    std::vector<std::pair<Branch *, ChangedSubs>> changed;
    std::unordered_map<Branch *, size_t> changedIndex;
    std::vector<std::pair<Branch *, std::vector<Event *>>> changedParentTypes;
    std::vector<std::unique_ptr<Event>> events;
    bool needFormattingCleanup = false;

    // Whether the item was created / deleted by this transaction.
    bool adds(const Item *item) const;
    bool deletes(const Item *item) const { return deleteSet.contains(item->id); }

    uint64_t nextClock() const;
    ID nextId() const;

    // ---- structural operations (the YATA algorithm as Yjs runs it)
    void addChanged(Branch *type, const std::string *parentSub);
    Item *split(Item *left, uint64_t diff);
    Item *getItemCleanStart(const ID &id);
    Item *getItemCleanEnd(const ID &id);
    size_t findIndexCleanStart(std::vector<Item *> &structs, uint64_t clock);
    void integrate(Item *item, uint64_t offset);
    void deleteItem(Item *item);
    // Creates an item with the given neighbours and content and integrates it; returns it.
    Item *insertItem(Item *left, Item *right, Branch *parent, const std::string *parentSub, Content content);
};

} // namespace ycrdt
