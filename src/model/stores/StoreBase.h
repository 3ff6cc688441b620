#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tw::stores {

// How pages observe the stores (decided once, for every store):
//
// - A store is a plain QObject living on the UI thread, created and owned by the application's
//   context (the `Stores` bundle) and passed to whoever needs it; there are no singletons.
// - Every operation changes memory synchronously and then emits, in this order, the typed
//   signals of the records it touched — `<record>Added(id)`, `<record>Changed(id, fields)`,
//   `<record>Removed(id)`, or `<records>Reset()` when a whole list was replaced — and finally the
//   coarse `changed()` once. `fields` names what changed (TaskFields, ...). A view that shows one
//   record connects to the typed signal and ignores other ids and fields, so a page showing one
//   task's title does no work when another task, or that task's output, changes.
// - Inside a batch (ChangeBatch: imports, reconciliation, instantiating a template) the
//   `<record>Changed` signals are held and merged per id, and `changed()` too: when the batch
//   ends each record changed in it is announced once with every field that changed, then
//   `changed()` once. Added, removed and reset signals are never held, so list models keep
//   their rows in step at every moment.
// - Lists that pages show are QAbstractListModel subclasses (TaskListModel, RunListModel, ...)
//   whose filter and sort inputs are properties (`runId`, `projectId`, ...). A model listens to
//   the typed signals and turns them into row inserts, removals and dataChanged for one row; it
//   resets only when its inputs change or the store's list is replaced wholesale.
// - Records are read through const accessors (`tasks()`, `findTask(id)`); nothing outside the
//   store's own operations changes them.
class StoreBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Opened and closed by ChangeBatch; batches nest, the outermost end announces.
    void beginBatch() { ++m_batchDepth; }
    void endBatch();
    bool isBatching() const { return m_batchDepth > 0; }

signals:
    // After every operation that changed the store, once (or once per batch).
    void changed();

protected:
    // Emits changed() now, or once when the batch ends.
    void notifyChanged();
    // Emits the record changes held back during the batch; called as the outermost batch ends,
    // before changed().
    virtual void releaseHeldChanges() { }

private:
    int m_batchDepth = 0;
    bool m_changedHeld = false;
};

// The record changes a store holds back during a batch: one entry per id, in the order first
// changed, with the union of the fields changed since.
template <typename Fields> class HeldChanges {
public:
    void add(const QString &id, Fields fields)
    {
        auto it = m_fields.find(id);
        if (it == m_fields.end()) {
            m_order.append(id);
            m_fields.insert(id, fields);
        } else {
            *it |= fields;
        }
    }

    // Hands every held change to `announce(id, fields)` and forgets them.
    template <typename Announce> void release(Announce announce)
    {
        const QStringList order = std::exchange(m_order, {});
        const QHash<QString, Fields> fields = std::exchange(m_fields, {});
        for (const QString &id : order)
            announce(id, fields.value(id));
    }

private:
    QStringList m_order;
    QHash<QString, Fields> m_fields;
};

} // namespace tw::stores
