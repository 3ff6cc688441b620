#pragma once

#include "host/Result.h"

#include <QString>

namespace tw::host {

// Opens an address in the system's default application for it (browser, mail client), or in
// the named application. Call on the UI thread; the system does the rest on its own.
class Opener {
public:
    static Status openAddress(const QString &address, const QString &application = {});
};

} // namespace tw::host
