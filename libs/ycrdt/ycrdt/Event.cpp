/*
 * Describes what one transaction changed in one branch. Its path walks from the changed branch up
 * to the observed one. The child-list delta, the key changes and the text delta are each computed
 * on first request from the transaction's added and deleted sets, then cached. Asking for the text
 * delta can change the document, because it deletes redundant format items in a new transaction.
 */
#include "ycrdt/Event.h"

#include "ycrdt/Doc.h"
#include "ycrdt/TextDelta.h"

#include <algorithm>

namespace ycrdt {

bool operator==(const DeltaOp &a, const DeltaOp &b)
{
    if (a.kind != b.kind || a.text != b.text || a.length != b.length || a.values.size() != b.values.size())
        return false;
    for (size_t i = 0; i < a.values.size(); ++i) {
        // Values must match both in type and in any value. Attributes are compared by wrapping
        // both maps as Any.
        if (a.values[i].type != b.values[i].type || !(a.values[i].any == b.values[i].any))
            return false;
    }
    return Any(a.attributes) == Any(b.attributes);
}

Event::Event(Branch *target, Transaction *transaction, ChangedSubs subs)
    : m_target(target)
    , m_currentTarget(target)
    , m_transaction(transaction)
    , m_subs(std::move(subs))
{
}

std::vector<PathElement> Event::path() const
{
    std::vector<PathElement> path;
    const Branch *child = m_target;
    // Each step up prepends either the map key of the item or its index among siblings. The index
    // is the sum of the visible lengths to its left, e.g. visible siblings of lengths 2 and 3 give
    // 5. The walk also stops at a branch with no item, a root.
    while (child->item && child != m_currentTarget) {
        const Item *item = child->item;
        if (item->parentSub) {
            path.insert(path.begin(), *item->parentSub);
        } else {
            uint64_t i = 0;
            for (const Item *c = item->parent->start; c && c != item; c = c->right) {
                if (c->visible())
                    i += c->length;
            }
            path.insert(path.begin(), i);
        }
        child = item->parent;
    }
    return path;
}

const std::vector<DeltaOp> &Event::delta()
{
    if (m_delta)
        return *m_delta;
    std::vector<DeltaOp> delta;
    if (m_subs.childList) {
        std::optional<DeltaOp> last;
        auto pack = [&] {
            if (last)
                delta.push_back(std::move(*last));
            last.reset();
        };
        // Items deleted by this transaction count as deletes, unless they were also added in it,
        // in which case they are skipped. Items added count as inserts, and all others as retains.
        // Consecutive items of the same kind merge into one op.
        for (Item *item = m_target->start; item; item = item->right) {
            if (item->deleted()) {
                if (m_transaction->deletes(item) && !m_transaction->adds(item)) {
                    if (!last || last->kind != DeltaOp::Kind::Delete) {
                        pack();
                        last = DeltaOp { DeltaOp::Kind::Delete, {}, {}, 0, {} };
                    }
                    last->length += item->length;
                }
            } else if (m_transaction->adds(item)) {
                if (!last || last->kind != DeltaOp::Kind::Insert) {
                    pack();
                    last = DeltaOp { DeltaOp::Kind::Insert, {}, {}, 0, {} };
                }
                // An insert carries one value per unit of length, so a string item of length 3
                // adds three values.
                for (uint64_t k = 0; k < item->length; ++k)
                    last->values.push_back(valueOfItem(item, k));
            } else {
                if (!last || last->kind != DeltaOp::Kind::Retain) {
                    pack();
                    last = DeltaOp { DeltaOp::Kind::Retain, {}, {}, 0, {} };
                }
                last->length += item->length;
            }
        }
        // A trailing retain describes nothing and is dropped.
        if (last && last->kind != DeltaOp::Kind::Retain)
            pack();
    }
    m_delta = std::move(delta);
    return *m_delta;
}

const std::map<std::string, KeyChange> &Event::keys()
{
    if (m_keys)
        return *m_keys;
    std::map<std::string, KeyChange> keys;
    for (const auto &key : m_subs.keys) {
        auto it = m_target->map.find(key);
        if (it == m_target->map.end())
            continue;
        Item *item = it->second;
        // The value at the last unit is the item's final value, at index length - 1.
        auto lastValue = [](const Item *i) { return valueOfItem(i, i->length - 1); };
        if (m_transaction->adds(item)) {
            // Items added in this transaction are skipped to reach the value the key held before
            // it.
            Item *prev = item->left;
            while (prev && m_transaction->adds(prev))
                prev = prev->left;
            if (m_transaction->deletes(item)) {
                // If the key was both added and deleted here, a change is reported only if an
                // earlier value existed and was deleted.
                if (prev && m_transaction->deletes(prev))
                    keys[key] = { KeyChange::Action::Delete, lastValue(prev) };
            } else if (prev && m_transaction->deletes(prev)) {
                keys[key] = { KeyChange::Action::Update, lastValue(prev) };
            } else {
                keys[key] = { KeyChange::Action::Add, {} };
            }
        } else if (m_transaction->deletes(item)) {
            // An item that existed before and was deleted reports its own last value as the old
            // one.
            keys[key] = { KeyChange::Action::Delete, lastValue(item) };
        }
    }
    m_keys = std::move(keys);
    return *m_keys;
}

const std::vector<DeltaOp> &Event::textDelta()
{
    if (m_textDelta)
        return *m_textDelta;
    TextDelta change = computeTextDelta(m_target, *m_transaction);
    // The formats are deleted before the ops are cached, so later calls never repeat the deletion.
    removeRedundantFormats(change.redundantFormats);
    m_textDelta = std::move(change.ops);
    return *m_textDelta;
}

void Event::removeRedundantFormats(const std::vector<Item *> &formats)
{
    if (formats.empty())
        return;
    m_target->doc->transact([&](Transaction &t) {
        for (Item *format : formats)
            t.deleteItem(format);
    });
}

} // namespace ycrdt
