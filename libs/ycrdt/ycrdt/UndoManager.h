#pragma once

#include "ycrdt/Any.h"
#include "ycrdt/DeleteSet.h"
#include "ycrdt/Id.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ycrdt {

class Branch;
class Doc;
class Transaction;
struct Item;

// Undo and redo of the local participant's changes to some shared types, with the semantics of Yjs's
// UndoManager: only transactions whose origin is tracked are recorded (by default local ones without an
// origin, and the manager's own), changes within the capture timeout of each other form one step, remote
// changes arriving in between are left alone, and undoing a deletion brings the content (and its formats)
// back as new items. Not thread-safe: use it on the document's thread, and end it before the document.
class UndoManager {
public:
    // One undo (or redo) step: what it inserted and deleted, and free-form meta data, such as the caret
    // position to restore, that the application sets when the step is added and reads when it is popped.
    struct StackItem {
        DeleteSet insertions;
        DeleteSet deletions;
        std::map<std::string, Any> meta;
    };
    // Which stack an event concerns: Undo for a step that undo() will revert, Redo for one redo() will.
    enum class Stack : uint8_t { Undo, Redo };

    struct Options {
        uint64_t captureTimeout = 500; // milliseconds
        // The clock for capture grouping, in milliseconds; the system clock when not given.
        std::function<uint64_t()> now;
        // Whether a transaction is recorded at all (after the origin check); all are by default.
        std::function<bool(Transaction &)> captureTransaction;
        // Whether undoing an insertion may delete this item; all may by default.
        std::function<bool(Item *)> deleteFilter;
        // Map keys that others changed since are overwritten by undo all the same.
        bool ignoreRemoteMapChanges = false;
    };

    UndoManager(Doc &doc, std::vector<Branch *> scope);
    UndoManager(Doc &doc, std::vector<Branch *> scope, Options options);
    UndoManager(const UndoManager &) = delete;
    UndoManager &operator=(const UndoManager &) = delete;
    ~UndoManager();

    void addToScope(Branch *type);
    // Transactions with this origin are recorded too (nullptr, local changes without origin, is tracked
    // from the start; remote updates should be applied with an origin of their own).
    void addTrackedOrigin(const void *origin);
    void removeTrackedOrigin(const void *origin);

    // Reverts the last step; returns false when there was nothing that could be reverted.
    bool undo();
    bool redo();
    bool canUndo() const { return !m_undoStack.empty(); }
    bool canRedo() const { return !m_redoStack.empty(); }
    // The next change starts a new step even within the capture timeout.
    void stopCapturing() { m_lastChange = 0; }
    void clear(bool undoStack = true, bool redoStack = true);

    const std::vector<std::unique_ptr<StackItem>> &undoStack() const { return m_undoStack; }
    const std::vector<std::unique_ptr<StackItem>> &redoStack() const { return m_redoStack; }

    // A step was added to a stack (the place to store the caret in its meta) or grown by a change within
    // the capture timeout; origin is the recorded transaction's.
    int onStackItemAdded(std::function<void(StackItem &, Stack, const void *origin)> fn);
    int onStackItemUpdated(std::function<void(StackItem &, Stack, const void *origin)> fn);
    // A step was undone (Stack::Undo) or redone (Stack::Redo): the place to restore the caret from its meta.
    int onStackItemPopped(std::function<void(StackItem &, Stack)> fn);
    void off(int id);

    // ---- used while redoing (see redoItem)
    bool deletedByAStack(const ID &id) const;
    bool ignoreRemoteMapChanges() const { return m_options.ignoreRemoteMapChanges; }

private:
    void afterTransaction(Transaction &t);
    bool inScope(const Item *item) const;
    bool popStackItem(std::vector<std::unique_ptr<StackItem>> &stack, Stack kind);
    bool revert(Transaction &t, StackItem &item);
    void releaseKept(Transaction &t, StackItem &item);
    uint64_t now() const;

    Doc &m_doc;
    std::vector<Branch *> m_scope;
    Options m_options;
    std::set<const void *> m_trackedOrigins;
    std::vector<std::unique_ptr<StackItem>> m_undoStack;
    std::vector<std::unique_ptr<StackItem>> m_redoStack;
    bool m_undoing = false;
    bool m_redoing = false;
    uint64_t m_lastChange = 0;
    int m_subscription = 0;
    int m_lastId = 0;
    using ChangeHandler = std::function<void(StackItem &, Stack, const void *)>;
    std::vector<std::pair<int, ChangeHandler>> m_addedHandlers;
    std::vector<std::pair<int, ChangeHandler>> m_updatedHandlers;
    std::vector<std::pair<int, std::function<void(StackItem &, Stack)>>> m_poppedHandlers;
};

} // namespace ycrdt
