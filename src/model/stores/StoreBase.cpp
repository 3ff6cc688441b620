/*
 * Closes batches, releasing held record changes and then any held changed().
 */
#include "model/stores/StoreBase.h"

namespace tw::stores {

void StoreBase::endBatch()
{
    // An unmatched endBatch at depth zero is ignored.
    if (m_batchDepth == 0 || --m_batchDepth > 0)
        return;
    releaseHeldChanges();
    if (std::exchange(m_changedHeld, false))
        emit changed();
}

void StoreBase::notifyChanged()
{
    if (isBatching())
        m_changedHeld = true;
    else
        emit changed();
}

} // namespace tw::stores
