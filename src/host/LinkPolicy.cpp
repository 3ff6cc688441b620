/*
 * Decides by address prefix and window target which links are handed to the system.
 */
#include "LinkPolicy.h"

namespace tw::host {

bool LinkPolicy::hasExternalScheme(const QString &address)
{
    static const QLatin1String schemes[] = { QLatin1String("http://"), QLatin1String("https://"),
        QLatin1String("mailto:"), QLatin1String("tel:") };
    for (const QLatin1String &scheme : schemes)
        if (address.startsWith(scheme))
            return true;
    return false;
}

bool LinkPolicy::opensExternally(const QString &address, bool newWindowTarget)
{
    return newWindowTarget && hasExternalScheme(address);
}

} // namespace tw::host
