#include "ycrdt/UndoManager.h"

#include "ycrdt/Branch.h"
#include "ycrdt/Doc.h"
#include "ycrdt/Transaction.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>

namespace ycrdt {

namespace {

// Calls f for each struct in [clockStart, clockStart + len), splitting structs at both ends.
void forEachStructInRange(Transaction &t, std::vector<Item *> &structs, uint64_t clockStart, uint64_t len,
    const std::function<void(Item *)> &f)
{
    if (len == 0)
        return;
    const uint64_t clockEnd = clockStart + len;
    size_t index = t.findIndexCleanStart(structs, clockStart);
    do {
        Item *s = structs[index++];
        if (clockEnd < s->id.clock + s->length)
            t.findIndexCleanStart(structs, clockEnd);
        f(s);
    } while (index < structs.size() && structs[index]->id.clock < clockEnd);
}

// Calls f for each struct the ranges of ds cover, clients in the order the set first saw them (the order
// decides which item is restored first, and so the clocks the restored copies get).
void forEachStructIn(Transaction &t, const DeleteSet &ds, const std::function<void(Item *)> &f)
{
    for (uint64_t client : ds.clientOrder()) {
        auto *structs = t.doc.store().structs(client);
        if (!structs || structs->empty())
            continue;
        const uint64_t state = t.doc.store().state(client);
        for (const DeleteRange &d : ds.clients().at(client)) {
            if (d.clock >= state)
                break;
            forEachStructInRange(t, *structs, d.clock, d.len, f);
        }
    }
}

// Marks an item and the items holding its ancestors as kept (never collected), or releases them.
void keepItem(Item *item, bool keep)
{
    while (item && item->keep() != keep) {
        item->flags = keep ? (item->flags | Item::Keep) : (item->flags & ~Item::Keep);
        item = item->parent ? item->parent->item : nullptr;
    }
}

bool isParentOf(const Branch *parent, const Item *child)
{
    while (child && child->parent) {
        if (child->parent == parent)
            return true;
        child = child->parent->item;
    }
    return false;
}

bool parentItemIs(const Item *item, const Item *parentItem)
{
    return item->parent && item->parent->item == parentItem;
}

// The content an item had, for a new item: a nested type comes back empty (its children are restored on
// their own, into the new type).
Content copyContent(const Content &c)
{
    if (c.ref() == ContentRef::Type) {
        const auto &type = c.as<ContentType>();
        return Content(ContentRef::Type, ContentType { type.ref, type.nodeName, nullptr });
    }
    return c;
}

// Items of one step to restore, in the order they were found, without repeats.
struct RedoSet {
    std::vector<Item *> items;
    std::unordered_set<const Item *> members;

    void add(Item *item)
    {
        if (members.insert(item).second)
            items.push_back(item);
    }
    bool contains(const Item *item) const { return members.count(item) != 0; }
};

// Restores a deleted item as a new one at its old place (as far as that place still exists); returns the
// new item, or null when it cannot be restored (its parent is gone, or a map key was overwritten by
// someone else since).
Item *redoItem(Transaction &t, Item *item, const RedoSet &redoItems, const DeleteSet &itemsToDelete,
    const UndoManager &um)
{
    StructStore &store = t.doc.store();
    if (auto redone = store.redone(item))
        return t.getItemCleanStart(*redone);
    Item *parentItem = item->parent->item;
    if (parentItem && parentItem->deleted()) {
        // The parent must come back first, if it comes back in this step at all.
        if (!parentItem->isRedone()
            && (!redoItems.contains(parentItem) || !redoItem(t, parentItem, redoItems, itemsToDelete, um)))
            return nullptr;
        while (auto redone = store.redone(parentItem))
            parentItem = t.getItemCleanStart(*redone);
    }
    Branch *parentType = parentItem ? parentItem->content.as<ContentType>().branch : item->parent;
    // The nearest neighbour in the (possibly restored) parent, following restored copies.
    auto traceIntoParent = [&](Item *n) {
        while (n && !parentItemIs(n, parentItem))
            n = n->isRedone() ? t.getItemCleanStart(*store.redone(n)) : nullptr;
        return n;
    };
    Item *left = nullptr;
    Item *right = nullptr;
    if (!item->parentSub) {
        for (left = item->left; left; left = left->left) {
            if (Item *traced = traceIntoParent(left)) {
                left = traced;
                break;
            }
        }
        for (right = item; right; right = right->right) {
            if (Item *traced = traceIntoParent(right)) {
                right = traced;
                break;
            }
        }
    } else {
        auto current = [&]() -> Item * {
            auto it = parentType->map.find(*item->parentSub);
            return it == parentType->map.end() ? nullptr : it->second;
        };
        if (item->right && !um.ignoreRemoteMapChanges()) {
            left = item;
            // Values after this one that this step (or another on a stack) deletes are ours to replace.
            while (left && left->right
                && (left->right->isRedone() || itemsToDelete.contains(left->right->id)
                    || um.deletedByAStack(left->right->id))) {
                left = left->right;
                while (auto redone = store.redone(left))
                    left = t.getItemCleanStart(*redone);
            }
            if (left && left->right)
                return nullptr; // someone else set the key since
        } else {
            left = current();
        }
        if (left && !parentItemIs(left, parentItem))
            left = current(); // a left from another parent would mislead the others
    }
    auto *redone = new Item;
    redone->id = t.nextId();
    redone->left = left;
    redone->right = right;
    redone->setOrigin(left);
    redone->setRightOrigin(right);
    redone->parent = parentType;
    redone->parentSub = item->parentSub;
    redone->content = copyContent(item->content);
    redone->length = redone->content.length();
    if (redone->content.countable())
        redone->flags |= Item::Countable;
    store.setRedone(item, redone->id);
    keepItem(redone, true);
    t.integrate(redone, 0);
    return redone;
}

} // namespace

UndoManager::UndoManager(Doc &doc, std::vector<Branch *> scope)
    : UndoManager(doc, std::move(scope), Options {})
{
}

UndoManager::UndoManager(Doc &doc, std::vector<Branch *> scope, Options options)
    : m_doc(doc)
    , m_options(std::move(options))
{
    for (Branch *type : scope)
        addToScope(type);
    m_trackedOrigins = { nullptr, this };
    m_subscription = m_doc.onAfterTransaction([this](Transaction &t) { afterTransaction(t); });
}

UndoManager::~UndoManager()
{
    m_doc.off(m_subscription);
}

void UndoManager::addToScope(Branch *type)
{
    if (std::find(m_scope.begin(), m_scope.end(), type) == m_scope.end())
        m_scope.push_back(type);
}

void UndoManager::addTrackedOrigin(const void *origin)
{
    m_trackedOrigins.insert(origin);
}

void UndoManager::removeTrackedOrigin(const void *origin)
{
    m_trackedOrigins.erase(origin);
}

uint64_t UndoManager::now() const
{
    if (m_options.now)
        return m_options.now();
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

bool UndoManager::inScope(const Item *item) const
{
    return std::any_of(
        m_scope.begin(), m_scope.end(), [&](const Branch *type) { return isParentOf(type, item); });
}

bool UndoManager::deletedByAStack(const ID &id) const
{
    auto deletes = [&](const auto &stack) {
        return std::any_of(
            stack.begin(), stack.end(), [&](const auto &s) { return s->deletions.contains(id); });
    };
    return deletes(m_undoStack) || deletes(m_redoStack);
}

void UndoManager::afterTransaction(Transaction &t)
{
    if (m_options.captureTransaction && !m_options.captureTransaction(t))
        return;
    bool touchesScope = std::any_of(m_scope.begin(), m_scope.end(), [&](const Branch *type) {
        return std::any_of(t.changedParentTypes.begin(), t.changedParentTypes.end(),
            [&](const auto &changed) { return changed.first == type; });
    });
    if (!touchesScope || !m_trackedOrigins.count(t.origin))
        return;
    auto &stack = m_undoing ? m_redoStack : m_undoStack;
    if (m_undoing)
        stopCapturing(); // the next undo must not join this step
    else if (!m_redoing)
        clear(false, true); // a new change: what was undone cannot be redone any more
    DeleteSet insertions;
    for (uint64_t client : m_doc.store().clientOrder()) {
        auto after = t.afterState.find(client);
        auto before = t.beforeState.find(client);
        uint64_t end = after == t.afterState.end() ? 0 : after->second;
        uint64_t start = before == t.beforeState.end() ? 0 : before->second;
        if (end > start)
            insertions.add(client, start, end - start);
    }
    const uint64_t time = now();
    bool added = false;
    if (m_lastChange > 0 && time - m_lastChange < m_options.captureTimeout && !stack.empty() && !m_undoing
        && !m_redoing) {
        // Within the capture timeout: the change joins the last step.
        StackItem &last = *stack.back();
        last.deletions.merge(t.deleteSet);
        last.insertions.merge(insertions);
    } else {
        stack.push_back(std::make_unique<StackItem>(StackItem { std::move(insertions), t.deleteSet, {} }));
        added = true;
    }
    if (!m_undoing && !m_redoing)
        m_lastChange = time;
    // What the step deleted must survive garbage collection, to be restored by undo.
    forEachStructIn(t, t.deleteSet, [&](Item *item) {
        if (!item->isGC() && inScope(item))
            keepItem(item, true);
    });
    const Stack kind = m_undoing ? Stack::Redo : Stack::Undo;
    auto handlers = added ? m_addedHandlers : m_updatedHandlers;
    for (auto &handler : handlers)
        handler.second(*stack.back(), kind, t.origin);
}

void UndoManager::releaseKept(Transaction &t, StackItem &item)
{
    forEachStructIn(t, item.deletions, [&](Item *i) {
        if (!i->isGC() && inScope(i))
            keepItem(i, false);
    });
}

void UndoManager::clear(bool undoStack, bool redoStack)
{
    if (!((undoStack && canUndo()) || (redoStack && canRedo())))
        return;
    m_doc.transact([&](Transaction &t) {
        if (undoStack) {
            for (auto &item : m_undoStack)
                releaseKept(t, *item);
            m_undoStack.clear();
        }
        if (redoStack) {
            for (auto &item : m_redoStack)
                releaseKept(t, *item);
            m_redoStack.clear();
        }
    });
}

bool UndoManager::revert(Transaction &t, StackItem &stackItem)
{
    StructStore &store = m_doc.store();
    std::vector<Item *> itemsToDelete;
    RedoSet itemsToRedo;
    forEachStructIn(t, stackItem.insertions, [&](Item *s) {
        if (s->isGC())
            return;
        if (s->isRedone()) {
            auto [item, diff] = store.followRedone(s->id);
            if (diff > 0)
                item = t.getItemCleanStart({ item->id.client, item->id.clock + diff });
            s = item;
        }
        if (!s->deleted() && inScope(s))
            itemsToDelete.push_back(s);
    });
    forEachStructIn(t, stackItem.deletions, [&](Item *s) {
        // Structs inserted and deleted within the same step stay deleted.
        if (!s->isGC() && inScope(s) && !stackItem.insertions.contains(s->id))
            itemsToRedo.add(s);
    });
    bool performedChange = false;
    for (Item *s : itemsToRedo.items) {
        if (redoItem(t, s, itemsToRedo, stackItem.insertions, *this))
            performedChange = true;
    }
    // Children before their parents, so that the filter sees them while the parent is still there.
    for (auto it = itemsToDelete.rbegin(); it != itemsToDelete.rend(); ++it) {
        if (!m_options.deleteFilter || m_options.deleteFilter(*it)) {
            t.deleteItem(*it);
            performedChange = true;
        }
    }
    return performedChange;
}

bool UndoManager::popStackItem(std::vector<std::unique_ptr<StackItem>> &stack, Stack kind)
{
    std::unique_ptr<StackItem> result;
    m_doc.transact(
        [&](Transaction &t) {
            while (!stack.empty() && !result) {
                std::unique_ptr<StackItem> item = std::move(stack.back());
                stack.pop_back();
                if (revert(t, *item))
                    result = std::move(item);
            }
            for (auto &[type, subs] : t.changed) {
                if (type && subs.childList)
                    type->markers.clear();
            }
        },
        this);
    if (!result)
        return false;
    auto handlers = m_poppedHandlers;
    for (auto &handler : handlers)
        handler.second(*result, kind);
    return true;
}

bool UndoManager::undo()
{
    m_undoing = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset { m_undoing };
    return popStackItem(m_undoStack, Stack::Undo);
}

bool UndoManager::redo()
{
    m_redoing = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset { m_redoing };
    return popStackItem(m_redoStack, Stack::Redo);
}

int UndoManager::onStackItemAdded(std::function<void(StackItem &, Stack, const void *)> fn)
{
    m_addedHandlers.emplace_back(++m_lastId, std::move(fn));
    return m_lastId;
}

int UndoManager::onStackItemUpdated(std::function<void(StackItem &, Stack, const void *)> fn)
{
    m_updatedHandlers.emplace_back(++m_lastId, std::move(fn));
    return m_lastId;
}

int UndoManager::onStackItemPopped(std::function<void(StackItem &, Stack)> fn)
{
    m_poppedHandlers.emplace_back(++m_lastId, std::move(fn));
    return m_lastId;
}

void UndoManager::off(int id)
{
    auto drop
        = [&](auto &handlers) { std::erase_if(handlers, [&](const auto &p) { return p.first == id; }); };
    drop(m_addedHandlers);
    drop(m_updatedHandlers);
    drop(m_poppedHandlers);
}

} // namespace ycrdt
