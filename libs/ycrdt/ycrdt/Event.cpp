#include "ycrdt/Event.h"

#include "ycrdt/Attributes.h"
#include "ycrdt/Doc.h"
#include "ycrdt/Unicode.h"

#include <algorithm>

namespace ycrdt {

bool operator==(const DeltaOp &a, const DeltaOp &b)
{
    if (a.kind != b.kind || a.text != b.text || a.length != b.length || a.values.size() != b.values.size())
        return false;
    for (size_t i = 0; i < a.values.size(); ++i) {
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
        auto lastValue = [](const Item *i) { return valueOfItem(i, i->length - 1); };
        if (m_transaction->adds(item)) {
            Item *prev = item->left;
            while (prev && m_transaction->adds(prev))
                prev = prev->left;
            if (m_transaction->deletes(item)) {
                if (prev && m_transaction->deletes(prev))
                    keys[key] = { KeyChange::Action::Delete, lastValue(prev) };
            } else if (prev && m_transaction->deletes(prev)) {
                keys[key] = { KeyChange::Action::Update, lastValue(prev) };
            } else {
                keys[key] = { KeyChange::Action::Add, {} };
            }
        } else if (m_transaction->deletes(item)) {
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
    std::vector<DeltaOp> delta;
    Transaction &tr = *m_transaction;
    // Redundant formats found on the way are removed in a follow-up transaction, as Yjs does.
    std::vector<Item *> redundant;
    Attributes currentAttributes;
    Attributes oldAttributes;
    Attributes attributes;
    enum class Action { None, Insert, Retain, Delete } action = Action::None;
    std::u16string insert;
    std::optional<Value> insertEmbed;
    uint64_t retain = 0;
    uint64_t deleteLen = 0;
    auto addOp = [&] {
        if (action == Action::None)
            return;
        std::optional<DeltaOp> op;
        switch (action) {
        case Action::Delete:
            if (deleteLen > 0)
                op = DeltaOp { DeltaOp::Kind::Delete, {}, {}, deleteLen, {} };
            deleteLen = 0;
            break;
        case Action::Insert:
            if (insertEmbed || !insert.empty()) {
                op = DeltaOp { DeltaOp::Kind::Insert, {}, {}, 0, {} };
                if (insertEmbed)
                    op->values.push_back(*insertEmbed);
                else
                    op->text = utf16ToUtf8(insert);
                for (const auto &[k, v] : currentAttributes) {
                    if (!v.isNull())
                        op->attributes.emplace_back(k, v);
                }
            }
            insert.clear();
            insertEmbed.reset();
            break;
        case Action::Retain:
            if (retain > 0) {
                op = DeltaOp { DeltaOp::Kind::Retain, {}, {}, retain, {} };
                op->attributes = attributes;
            }
            retain = 0;
            break;
        case Action::None:
            break;
        }
        if (op)
            delta.push_back(std::move(*op));
        action = Action::None;
    };
    for (Item *item = m_target->start; item; item = item->right) {
        switch (item->content.ref()) {
        case ContentRef::Type:
        case ContentRef::Embed:
            if (tr.adds(item)) {
                if (!tr.deletes(item)) {
                    addOp();
                    action = Action::Insert;
                    insertEmbed = valueOfItem(item, 0);
                    addOp();
                }
            } else if (tr.deletes(item)) {
                if (action != Action::Delete) {
                    addOp();
                    action = Action::Delete;
                }
                deleteLen += 1;
            } else if (!item->deleted()) {
                if (action != Action::Retain) {
                    addOp();
                    action = Action::Retain;
                }
                retain += 1;
            }
            break;
        case ContentRef::String:
            if (tr.adds(item)) {
                if (!tr.deletes(item)) {
                    if (action != Action::Insert) {
                        addOp();
                        action = Action::Insert;
                    }
                    insert += item->content.as<ContentString>().str;
                }
            } else if (tr.deletes(item)) {
                if (action != Action::Delete) {
                    addOp();
                    action = Action::Delete;
                }
                deleteLen += item->length;
            } else if (!item->deleted()) {
                if (action != Action::Retain) {
                    addOp();
                    action = Action::Retain;
                }
                retain += item->length;
            }
            break;
        case ContentRef::Format: {
            const auto &f = item->content.as<ContentFormat>();
            bool removed = false;
            if (tr.adds(item)) {
                if (!tr.deletes(item)) {
                    Any curVal = attrOrNull(currentAttributes, f.key);
                    if (!equalAttrs(curVal, f.value)) {
                        if (action == Action::Retain)
                            addOp();
                        if (equalAttrs(f.value, attrOrNull(oldAttributes, f.key)))
                            attrErase(attributes, f.key);
                        else
                            attrSet(attributes, f.key, f.value);
                    } else if (!f.value.isNull()) {
                        redundant.push_back(item);
                        removed = true;
                    }
                }
            } else if (tr.deletes(item)) {
                attrSet(oldAttributes, f.key, f.value);
                Any curVal = attrOrNull(currentAttributes, f.key);
                if (!equalAttrs(curVal, f.value)) {
                    if (action == Action::Retain)
                        addOp();
                    attrSet(attributes, f.key, curVal);
                }
            } else if (!item->deleted()) {
                attrSet(oldAttributes, f.key, f.value);
                if (const Any *attr = attrFind(attributes, f.key)) {
                    if (!equalAttrs(*attr, f.value)) {
                        if (action == Action::Retain)
                            addOp();
                        if (f.value.isNull())
                            attrErase(attributes, f.key);
                        else
                            attrSet(attributes, f.key, f.value);
                    } else if (!attr->isNull()) {
                        redundant.push_back(item);
                        removed = true;
                    }
                }
            }
            if (!item->deleted() && !removed) {
                if (action == Action::Insert)
                    addOp();
                if (f.value.isNull())
                    attrErase(currentAttributes, f.key);
                else
                    attrSet(currentAttributes, f.key, f.value);
            }
            break;
        }
        default:
            break;
        }
    }
    addOp();
    while (!delta.empty() && delta.back().kind == DeltaOp::Kind::Retain && delta.back().attributes.empty())
        delta.pop_back();
    if (!redundant.empty()) {
        m_target->doc->transact([&](Transaction &t) {
            for (Item *i : redundant)
                t.deleteItem(i);
        });
    }
    m_textDelta = std::move(delta);
    return *m_textDelta;
}

} // namespace ycrdt
