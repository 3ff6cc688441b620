#pragma once

#include "ycrdt/Any.h"
#include "ycrdt/Content.h"
#include "ycrdt/Item.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ycrdt {

class Doc;
class Event;
class Transaction;

// A value read from a list or map: plain data, or a nested shared type.
struct Value {
    Any any;
    Branch *type = nullptr;
    bool isType() const { return type != nullptr; }
};

// A remembered (item, index) pair that makes index lookups in long lists start nearby. Kept exactly as Yjs
// keeps them, because the item found decides the origins written into updates.
struct SearchMarker {
    Item *p;
    uint64_t index;
    uint64_t timestamp;
};

// The state shared by every kind of shared type: its list of items, its map entries and its observers.
// Text, Array, Map and the XML types are thin views over a Branch owned by the document.
class Branch {
public:
    Branch(Doc *doc, TypeRef ref, std::string nodeName);
    Branch(const Branch &) = delete;
    Branch &operator=(const Branch &) = delete;

    Doc *doc;
    TypeRef ref;
    std::string nodeName; // XML element and hook name
    std::string rootName; // set for root types
    Item *item = nullptr; // the item holding this type; null for root types
    Item *start = nullptr;
    std::map<std::string, Item *> map; // the current (rightmost) item of each key
    uint64_t length = 0; // visible countable length of the list
    bool hasFormatting = false;
    bool useMarkers = false;
    std::vector<SearchMarker> markers;

    using Observer = std::function<void(Event &)>;
    using DeepObserver = std::function<void(const std::vector<Event *> &)>;
    std::vector<std::pair<int, Observer>> observers;
    std::vector<std::pair<int, DeepObserver>> deepObservers;

    bool isDeleted() const;

    // ---- list access
    SearchMarker *findMarker(uint64_t index);
    void updateMarkerChanges(uint64_t index, int64_t len);
    std::vector<Value> listValues() const;
    Value listGet(uint64_t index);
    void listInsert(Transaction &t, uint64_t index, const std::vector<Any> &values);
    Branch *listInsertType(Transaction &t, uint64_t index, TypeRef ref, const std::string &nodeName = {});
    void listPush(Transaction &t, const std::vector<Any> &values);
    void listDelete(Transaction &t, uint64_t index, uint64_t length);
    // Inserts contents after the reference item (null: at the start); returns the last item created.
    Item *listInsertAfter(Transaction &t, Item *reference, const std::vector<Any> &values);
    Item *listInsertContentAfter(Transaction &t, Item *reference, Content content);

    // ---- map access
    void mapSet(Transaction &t, const std::string &key, const Any &value);
    Branch *mapSetType(Transaction &t, const std::string &key, TypeRef ref, const std::string &nodeName = {});
    void mapDelete(Transaction &t, const std::string &key);
    bool mapHas(const std::string &key) const;
    Value mapGet(const std::string &key) const;
    std::vector<std::pair<std::string, Value>> mapEntries() const;

    // The type's contents as plain data (text as a string, XML as markup).
    Any toAny() const;
    std::string toXmlString() const;

private:
    SearchMarker *markPosition(Item *p, uint64_t index);
    Item *findListPositionForInsert(Transaction &t, uint64_t index);
};

Value valueOfItem(const Item *item, uint64_t offset);

} // namespace ycrdt
