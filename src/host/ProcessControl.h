#pragma once

#include "host/Result.h"

namespace tw::host {

// Ending the process and starting it again, used after an update is installed.
class ProcessControl {
public:
    // Starts a new instance of this executable (same arguments) and then quits the event loop.
    // When the new instance cannot be started, nothing quits and the error is returned.
    static Status restart();
    // The same with another program in place of this one: after an update, the version the
    // installation now starts.
    static Status restart(const QString &program);
};

} // namespace tw::host
