#include "model/stores/ChangeBatch.h"

#include "model/stores/Stores.h"

namespace tw::stores {

ChangeBatch::ChangeBatch(Stores &stores)
    : m_stores { &stores.tasks(), &stores.runs(), &stores.projects(), &stores.templates() }
{
    for (StoreBase *store : std::as_const(m_stores))
        store->beginBatch();
}

ChangeBatch::ChangeBatch(StoreBase &store)
    : m_stores { &store }
{
    store.beginBatch();
}

ChangeBatch::~ChangeBatch()
{
    // Tasks first: a run's or project's listener then sees its tasks already announced.
    for (StoreBase *store : std::as_const(m_stores))
        store->endBatch();
}

} // namespace tw::stores
