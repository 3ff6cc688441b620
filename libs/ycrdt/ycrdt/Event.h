#pragma once

#include "ycrdt/Any.h"
#include "ycrdt/Branch.h"
#include "ycrdt/Transaction.h"

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ycrdt {

// One operation of a change description in the Quill delta style.
struct DeltaOp {
    enum class Kind : uint8_t { Insert, Retain, Delete };
    Kind kind = Kind::Retain;
    std::string text; // insert of text (UTF-8)
    std::vector<Value> values; // insert of list values, or of one embed / nested type into a text
    uint64_t length = 0; // retain and delete, in UTF-16 units for text
    Any::ObjectT attributes; // formatting applied (insert, retain); null values remove an attribute

    bool isTextInsert() const { return kind == Kind::Insert && values.empty(); }
    friend bool operator==(const DeltaOp &a, const DeltaOp &b);
};

// What happened to one key of a map (or one attribute of an XML element).
struct KeyChange {
    enum class Action : uint8_t { Add, Update, Delete };
    Action action;
    Value oldValue;
};

// A path step from an observed type down to a changed one: a map key or a list index.
using PathElement = std::variant<std::string, uint64_t>;

// Describes the changes one transaction made to one shared type. Deltas and key changes are computed when
// first asked for, and are only valid during the observer call.
class Event {
public:
    Event(Branch *target, Transaction *transaction, ChangedSubs subs);

    Branch *target() const { return m_target; }
    Branch *currentTarget() const { return m_currentTarget; }
    void setCurrentTarget(Branch *b) { m_currentTarget = b; }
    Transaction &transaction() const { return *m_transaction; }
    bool local() const { return m_transaction->local; }
    const void *origin() const { return m_transaction->origin; }
    bool childListChanged() const { return m_subs.childList; }
    const std::set<std::string> &keysChanged() const { return m_subs.keys; }

    // The path from the current target to the changed type.
    std::vector<PathElement> path() const;
    // Changes of a list (Array, XML children): inserts carry values.
    const std::vector<DeltaOp> &delta();
    // Changes of a text (Text, XmlText): inserts carry text or one embed, with attributes.
    const std::vector<DeltaOp> &textDelta();
    const std::map<std::string, KeyChange> &keys();

private:
    // Formats that set what is in effect already, found while computing the text delta; Yjs removes them.
    void removeRedundantFormats(const std::vector<Item *> &formats);

    Branch *m_target;
    Branch *m_currentTarget;
    Transaction *m_transaction;
    ChangedSubs m_subs;
    std::optional<std::vector<DeltaOp>> m_delta;
    std::optional<std::vector<DeltaOp>> m_textDelta;
    std::optional<std::map<std::string, KeyChange>> m_keys;
};

// Removes formatting marks made redundant by concurrent remote edits, as Yjs does after such transactions.
void cleanupTextFormattingAfterTransaction(Transaction &t);

} // namespace ycrdt
