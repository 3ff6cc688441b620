/*
 * Each bump moves the counter up by one and announces the new value, then a generic change.
 */
#include "model/stores/DocsVersion.h"

namespace tw::stores {

void DocsVersion::bump()
{
    ++m_version;
    emit versionChanged(m_version);
    emit changed();
}

} // namespace tw::stores
