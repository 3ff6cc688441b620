#pragma once

#include <QString>

namespace tw::host {

// Which clicked links in displayed content leave the application: only a link meant for a new
// window whose address begins with "http://", "https://", "mailto:" or "tel:" is handed to
// the system's default application; every other link is left alone (and the window never
// navigates away for one that is handed over).
class LinkPolicy {
public:
    static bool hasExternalScheme(const QString &address);
    static bool opensExternally(const QString &address, bool newWindowTarget);
};

} // namespace tw::host
