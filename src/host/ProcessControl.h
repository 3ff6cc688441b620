#pragma once

#include "host/Result.h"

namespace tw::host {

// Ending the process and starting it again, used after an update is installed.
class ProcessControl {
public:
    // Starts a new instance of this executable (same arguments) and then quits the event loop.
    // When the new instance cannot be started, nothing quits and the error is returned.
    static Status restart();
};

} // namespace tw::host
