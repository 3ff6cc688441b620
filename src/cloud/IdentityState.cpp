/*
 * Keeps the "__clerk" entries in memory and signals each real change of a key.
 */
#include "IdentityState.h"

namespace tw::cloud {

bool IdentityState::setValue(const QString &key, const QString &value)
{
    if (!key.startsWith(keyPrefix))
        return false;
    const auto found = m_values.constFind(key);
    // An unchanged value counts as stored but emits nothing, so listeners see no needless change.
    if (found != m_values.constEnd() && *found == value)
        return true;
    m_values.insert(key, value);
    emit changed(key);
    return true;
}

void IdentityState::remove(const QString &key)
{
    if (m_values.remove(key) > 0)
        emit changed(key);
}

} // namespace tw::cloud
