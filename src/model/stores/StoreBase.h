#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace tw::stores {

// How pages observe the stores (decided once, for every store):
//
// - A store is a plain QObject living on the UI thread, created and owned by the application's
//   context (the `Stores` bundle) and passed to whoever needs it; there are no singletons.
// - Every operation changes memory synchronously and then emits, in this order, the typed
//   signals of the records it touched — `<record>Added(id)`, `<record>Changed(id)`,
//   `<record>Removed(id)`, or `<records>Reset()` when a whole list was replaced — and finally the
//   coarse `changed()` once. A view that shows one record connects to the typed signal and
//   ignores other ids, so a page showing one task does no work when another task changes.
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

signals:
    // After every operation that changed the store, once.
    void changed();
};

} // namespace tw::stores
